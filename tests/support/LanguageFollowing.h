#pragma once

#include "core/Localization.h"
#include "core/LocalizationManager.h"

#include <QLabel>
#include <QTest>

namespace testsupport {

// Switches the application language to the other one and back, waiting each time for a label
// under `root` to show the text of `key` in that language; false at the first language whose text
// does not come.
inline bool followsTheLanguage(const QWidget &root, const QString &key)
{
    const auto shown = [&] {
        for (const QLabel *label : root.findChildren<QLabel *>()) {
            if (label->text() == localizedString(key))
                return true;
        }
        return false;
    };
    const AppLanguage before = LocalizationManager::shared().language();
    for (AppLanguage language : {before == AppLanguage::en ? AppLanguage::zhHans : AppLanguage::en, before}) {
        LocalizationManager::shared().setLanguage(language);
        if (!QTest::qWaitFor(shown))
            return false;
    }
    return true;
}

} // namespace testsupport
