#include "core/LocalizationManager.h"

#include <memory>
#include <mutex>

namespace {

std::mutex sharedMutex;
std::unique_ptr<LocalizationManager> &sharedInstance()
{
    static std::unique_ptr<LocalizationManager> instance;
    return instance;
}

} // namespace

LocalizationManager &LocalizationManager::shared()
{
    std::lock_guard lock(sharedMutex);
    auto &instance = sharedInstance();
    if (!instance)
        instance.reset(new LocalizationManager);
    return *instance;
}

void LocalizationManager::resetSharedForTesting()
{
    std::lock_guard lock(sharedMutex);
    sharedInstance().reset(new LocalizationManager);
}

void LocalizationManager::setLanguage(AppLanguage language)
{
    if (m_language.load() == language)
        return;
    Q_EMIT languageChanged(language);
    m_language.store(language);
}

#include "moc_LocalizationManager.cpp"
