#pragma once

#include <QWidget>

#include <functional>

// The card that tells the user a persona could not be saved: a warning icon and title, the
// reason in full, and one wide button that dismisses it.
class PersonaSaveErrorDialog final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 420;

    PersonaSaveErrorDialog(const QString &title, const QString &message, const QString &actionTitle,
                           std::function<void()> onDismiss, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
