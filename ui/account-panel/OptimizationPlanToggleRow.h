#pragma once

#include <QWidget>

#include <optional>

class ActivityIndicator;
class SettingsSwitch;

// The about card's optimisation-plan row: its title with a question mark that opens the
// explanation, and the switch, or a spinner of the switch's size while the value is unknown or
// being saved. A flip asks the owner; the switch shows the position the owner then sets.
class OptimizationPlanToggleRow final : public QWidget
{
    Q_OBJECT

public:
    explicit OptimizationPlanToggleRow(QWidget *parent = nullptr);

    // `enabled` none: the value is not known yet.
    void setState(std::optional<bool> enabled, bool isLoading);
    SettingsSwitch *toggle() const { return m_switch; }

Q_SIGNALS:
    void toggleRequested(bool enabled);
    void explanationRequested();

private:
    SettingsSwitch *m_switch;
    QWidget *m_spinnerBox;
    std::optional<bool> m_enabled;
};
