#include "ui/account/AgreementActionButton.h"

AgreementActionButton::AgreementActionButton(const QString &title, const QColor &backgroundColor, const QColor &foregroundColor,
                                             std::function<void()> action, QWidget *parent)
    : FilledButton(title, backgroundColor, foregroundColor, 14, parent)
{
    setMinimumHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

#include "moc_AgreementActionButton.cpp"
