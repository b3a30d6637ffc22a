#include "tests/account-panel/MicTestFixture.h"

#include <QCoreApplication>
#include <QtEndian>

void MicTestFixture::SetUp()
{
    SettingsModelTest::SetUp();
    plug(1, QStringLiteral("Built-in Microphone"), builtIn, AudioDeviceSystem::Transport::BuiltIn, 8192);
    plug(2, QStringLiteral("USB Microphone"), usb, AudioDeviceSystem::Transport::Usb, 0);
    plug(3, QStringLiteral("Headset"), bluetooth, AudioDeviceSystem::Transport::Bluetooth, 16384);
    devices.setDefaultInput(1);
    model->refreshInputDevices();
    settle();
    inputDeviceManager->manualSwitchFeedbackHandler = [this](const AudioInputDeviceManager::ManualSelectionResult &result) {
        feedback.append(result);
    };
    makeMicTest();
}

void MicTestFixture::makeMicTest()
{
    micTest.reset();
    quit = std::make_unique<ProgramQuit>();
    micTest = std::make_unique<MicrophoneLevelTest>(micTestServices());
}

void MicTestFixture::TearDown()
{
    micTest.reset();
    SettingsModelTest::TearDown();
}

void MicTestFixture::plug(AudioDeviceSystem::DeviceID id, const QString &name, const QString &uid,
                          AudioDeviceSystem::Transport transport, qint16 loudness)
{
    devices.plug(FakeAudioDeviceSystem::input(id, name, uid, transport));
    backend.addDevice(uid, name, monoInt16, square(loudness));
}

FakeAudioCaptureBackend::Source MicTestFixture::square(qint16 value)
{
    return [value](qint64 firstFrame, int frameCount, const AudioCaptureFormat &format) {
        QByteArray bytes;
        for (qint64 frame = firstFrame; frame < firstFrame + frameCount; ++frame) {
            char sample[2];
            qToLittleEndian(qint16(frame % 2 == 0 ? value : -value), sample);
            for (int channel = 0; channel < format.channelCount; ++channel)
                bytes.append(sample, 2);
        }
        return bytes;
    };
}

void MicTestFixture::playBlock()
{
    backend.play(1024);
    // The audio thread has posted its levels by the time play() returns.
    QCoreApplication::sendPostedEvents();
}
