#include "ui/widgets/LanguageFollower.h"

#include "core/LocalizationManager.h"

void followApplicationLanguage(QObject &context, std::function<void()> retranslate)
{
    retranslate();
    QObject::connect(
        &LocalizationManager::shared(), &LocalizationManager::languageChanged, &context,
        [retranslate = std::move(retranslate)] { retranslate(); }, Qt::QueuedConnection);
}
