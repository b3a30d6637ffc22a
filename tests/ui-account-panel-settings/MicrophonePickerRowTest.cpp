#include "tests/account-panel/MicTestFixture.h"

#include "ui/account-panel/settings/MicrophonePickerRow.h"

#include "core/Localization.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Blocked = AudioInputDeviceManager::BlockedByActiveDictation;
using NoDevice = AudioInputDeviceManager::NoAvailableInputDevice;

} // namespace

class MicrophonePickerRowTest : public MicTestFixture
{
protected:
    void SetUp() override
    {
        MicTestFixture::SetUp();
        row = std::make_unique<MicrophonePickerRow>(*model, *inputDeviceManager, recording, [this] { ++testTaps; });
        row->resize(640, 60);
        row->show();
    }

    void TearDown() override
    {
        row.reset();
        MicTestFixture::TearDown();
    }

    QComboBox &menu() const { return row->menu(); }
    QStringList entries() const
    {
        QStringList texts;
        for (int index = 0; index < menu().count(); ++index)
            texts.append(menu().itemText(index));
        return texts;
    }
    void pick(int index) const { Q_EMIT menu().activated(index); }

    std::unique_ptr<MicrophonePickerRow> row;
    int testTaps = 0;
};

TEST_F(MicrophonePickerRowTest, ListsTheAutomaticEntryThenEachDeviceWithItsTransport)
{
    const QString automatic = localizedFormat(QStringLiteral("account_panel_settings_audio_auto_detect_format"),
                                              {QStringLiteral("Built-in Microphone")});
    EXPECT_EQ(entries(),
              (QStringList{automatic, QStringLiteral("Built-in Microphone"), QStringLiteral("USB Microphone"),
                           QStringLiteral("Headset")}));
    const QStringList uids{QString(), builtIn, usb, bluetooth};
    const QStringList symbols{QString(), QString(), QStringLiteral("cable.connector"), QStringLiteral("airpodspro")};
    for (int index = 0; index < menu().count(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(menu().itemData(index).toString(), uids.at(index));
        EXPECT_EQ(menu().itemData(index, MicrophonePickerRow::transportSymbolRole).toString(), symbols.at(index));
    }
    EXPECT_EQ(menu().currentIndex(), 0);

    // Without a readable default input the automatic entry names the system default.
    devices.setDefaultInput(std::nullopt);
    model->refreshInputDevices(); // announces nothing: the list is the same
    devices.unplug(3);
    settle();
    EXPECT_EQ(entries().first(),
              localizedFormat(QStringLiteral("account_panel_settings_audio_auto_detect_format"),
                              {localizedString(QStringLiteral("account_panel_settings_audio_system_default"))}));
    EXPECT_EQ(menu().count(), 3);
}

TEST_F(MicrophonePickerRowTest, PickingAnEntryChangesTheChoiceAndTheAutomaticEntryClearsIt)
{
    pick(2);
    EXPECT_EQ(model->selectedInputDeviceUID(), usb);
    EXPECT_EQ(inputDeviceManager->manualSelectionUID(), usb);
    EXPECT_EQ(menu().currentIndex(), 2);

    pick(0);
    EXPECT_EQ(model->selectedInputDeviceUID(), std::nullopt);
    EXPECT_EQ(inputDeviceManager->manualSelectionUID(), std::nullopt);
    EXPECT_EQ(menu().currentIndex(), 0);

    QTest::mouseClick(row->findChild<QWidget *>(QStringLiteral("microphoneTestButton")), Qt::LeftButton);
    EXPECT_EQ(testTaps, 1);
}

TEST_F(MicrophonePickerRowTest, AClickOnACoveredMenuSaysWhyItCannotOpen)
{
    struct Case
    {
        const char *name;
        RecordingStatus status;
        bool covered;
    };
    const QList<Case> cases{
        {"listening", RecordingStatus::listening(), true},
        {"transcribing", RecordingStatus::transcribing(), true},
        {"polishing", RecordingStatus::polishing(), true},
        {"task processing", RecordingStatus::taskProcessing(), false},
        {"after an error", RecordingStatus::error(QStringLiteral("no audio")), false},
        {"idle", RecordingStatus::idle(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recording.setStatus(c.status);
        feedback.clear();
        EXPECT_EQ(row->isMenuBlocked(), c.covered);
        if (!c.covered)
            continue;
        QTest::mouseClick(&menu(), Qt::LeftButton);
        ASSERT_EQ(feedback.size(), 1);
        EXPECT_TRUE(std::holds_alternative<Blocked>(feedback.first()));
    }

    for (const AudioDeviceSystem::DeviceID id : {1, 2, 3})
        devices.unplug(id);
    settle();
    EXPECT_EQ(entries(), QStringList{localizedString(QStringLiteral("account_panel_settings_audio_no_available_microphone"))});
    feedback.clear();
    QTest::mouseClick(&menu(), Qt::LeftButton);
    ASSERT_EQ(feedback.size(), 1);
    EXPECT_TRUE(std::holds_alternative<NoDevice>(feedback.first()));
}

TEST_F(MicrophonePickerRowTest, FollowsTheDeviceListOnlyWhileOnScreen)
{
    devices.plug(FakeAudioDeviceSystem::input(4, QStringLiteral("Desk Microphone"), QStringLiteral("desk"),
                                              AudioDeviceSystem::Transport::Usb));
    settle();
    EXPECT_EQ(entries().last(), QStringLiteral("Desk Microphone"));

    row->hide();
    devices.unplug(4);
    settle();
    EXPECT_EQ(entries().last(), QStringLiteral("Desk Microphone"));
    row->show();
    settle();
    EXPECT_EQ(entries().last(), QStringLiteral("Headset"));
}
