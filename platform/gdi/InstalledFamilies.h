#pragma once
// Whether the font database has a family, as QFontDatabase::hasFamily answers it, kept per name.
// Each answer runs the name through fontconfig's substitution rules (about a third of a
// millisecond), and font enumeration asks it of every installed family at start-up.
#include <vector>

#include <QString>

namespace gdi {

// QFontDatabase::hasFamily(family), asked once per name until the font database changes.
bool HasFamily(const QString& family);

// Asks the names not yet answered several at a time on worker threads, so that the HasFamily
// calls that follow find their answers kept.
void LearnFamilies(const std::vector<QString>& families);

}  // namespace gdi
