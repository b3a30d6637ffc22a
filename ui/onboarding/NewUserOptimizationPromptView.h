#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;

// The optimisation-plan question, 459 wide: title, explanation, and decline and join side by side.
class NewUserOptimizationPromptView final : public QWidget
{
    Q_OBJECT

public:
    NewUserOptimizationPromptView(std::function<void()> onAccept, std::function<void()> onDecline, QWidget *parent = nullptr);
};
