/*
 * Fills the converter hooks that the document model reaches through DocConverters(), so that it
 * can call the older versions' code through function pointers.
 */
#include "legacy/LegacyConverterInstall.h"

#include <utility>

#include "docmodel/KVDocConverters.h"
#include "legacy/ConvertLegacyDocument.h"
#include "legacy/KVLegacyDoc.h"

namespace {

// The previous factory is moved out and returned, so a caller can put it back with a second
// exchange.
PasswordDialogFactory ExchangePasswordDialog(PasswordDialogFactory factory)
{
    PasswordDialogFactory previous = std::move(KVLegacyDoc::s_passwordDialogFactory);
    KVLegacyDoc::s_passwordDialogFactory = std::move(factory);
    return previous;
}

}  // namespace

void InstallLegacyConverters()
{
    KVDocConverters& converters = DocConverters();
    converters.convertLegacy = &ConvertLegacyDocument;
    converters.convertFlatThroughOlderVersion = &ConvertFlatThroughOlderVersion;
    converters.exchangePasswordDialog = &ExchangePasswordDialog;
}
