#include "platform/gdi/InstalledFamilies.h"

#include <algorithm>
#include <mutex>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

#include "platform/gdi/SpreadWork.h"

namespace gdi {
namespace {

struct KeptAnswers {
    std::mutex lock;
    QHash<QString, bool> answers;
    bool watching = false;  // cleared whenever the application's font database changes
};

KeptAnswers& Kept()
{
    static auto* kept = new KeptAnswers;  // asked from fonts deleted at exit
    return *kept;
}

// Forgets the answers when fonts are added or removed. Called with the lock held.
void WatchFontDatabase(KeptAnswers& kept)
{
    if (kept.watching || !qGuiApp)
        return;
    kept.watching = true;
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] {
        KeptAnswers& k = Kept();
        std::lock_guard<std::mutex> hold(k.lock);
        k.answers.clear();
    });
}

void Keep(const QString& family, bool installed)
{
    KeptAnswers& kept = Kept();
    std::lock_guard<std::mutex> hold(kept.lock);
    WatchFontDatabase(kept);
    kept.answers.insert(family, installed);
}

}  // namespace

bool HasFamily(const QString& family)
{
    KeptAnswers& kept = Kept();
    {
        std::lock_guard<std::mutex> hold(kept.lock);
        auto it = kept.answers.constFind(family);
        if (it != kept.answers.cend())
            return *it;
    }
    const bool installed = QFontDatabase::hasFamily(family);
    Keep(family, installed);
    return installed;
}

void LearnFamilies(const std::vector<QString>& families)
{
    std::vector<QString> asked;
    {
        KeptAnswers& kept = Kept();
        std::lock_guard<std::mutex> hold(kept.lock);
        for (const QString& f : families)
            if (!kept.answers.contains(f) && std::find(asked.begin(), asked.end(), f) == asked.end())
                asked.push_back(f);
    }
    // The font database answers from any thread; only its own tables are locked, not the
    // substitution each answer spends its time in.
    std::vector<char> answers(asked.size());
    SpreadWork(asked.size(), [&](size_t i) { answers[i] = QFontDatabase::hasFamily(asked[i]) ? 1 : 0; });
    for (size_t i = 0; i < asked.size(); ++i)
        Keep(asked[i], answers[i] != 0);
}

}  // namespace gdi
