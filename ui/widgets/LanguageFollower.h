#pragma once

#include <QObject>

#include <functional>

// Runs `retranslate` now and again after every change of the application language, for as long
// as `context` lives. The manager announces a language before it takes it, so the texts are built
// once it has.
void followApplicationLanguage(QObject &context, std::function<void()> retranslate);
