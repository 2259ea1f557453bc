// The app's sounds: the reminder sound the build makes, and what the player asks of the device.

#include "shell/sound_player.h"

#include <QtCore/qfile.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/system_services.h"

namespace fc {
namespace {

// The recorder is handed over to the installed services, and `device` only borrows it, so the
// pointer is for use between SetUp and TearDown.
class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto services = std::make_unique<platform::RecordingSystemServices>();
        // Taken before the move below, which leaves `services` empty.
        device = services.get();
        platform::SystemServices::install(std::move(services));
    }
    void TearDown() override {
        platform::SystemServices::install(std::make_unique<platform::RecordingSystemServices>());
    }
    platform::RecordingSystemServices* device = nullptr;
};

std::uint32_t little32(const char* p) {
    std::uint32_t v = 0;
    // Goes from the highest byte down, so p[0] ends up lowest: bytes 24 08 00 00 in hex give
    // 0x0824, or 2084. The cast keeps a byte of 0x80 or more from being sign-extended over the
    // others.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

TEST_F(SoundPlayerTest, TheReminderIsAShortPcmWaveAmongTheResources) {
    const auto path = SoundPlayer::resourcePath("y1981.wav");
    ASSERT_EQ(path, ":/sounds/y1981.wav");
    QFile file(QString::fromStdString(*path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wave = file.readAll();
    // The header reads below reach byte 43, so a shorter file has to end the test here.
    ASSERT_GT(wave.size(), 44);
    const char* h = wave.constData();
    EXPECT_EQ(std::memcmp(h, "RIFF", 4), 0);
    EXPECT_EQ(little32(h + 4), static_cast<std::uint32_t>(wave.size() - 8));
    EXPECT_EQ(std::memcmp(h + 8, "WAVEfmt ", 8), 0);
    // The four bytes at 20 hold two 16-bit fields; the mask keeps the first, the format.
    EXPECT_EQ(little32(h + 20) & 0xFFFF, 1u);  // PCM
    const std::uint32_t bytesPerSecond = little32(h + 28);
    EXPECT_EQ(std::memcmp(h + 36, "data", 4), 0);
    const std::uint32_t data = little32(h + 40);
    EXPECT_EQ(data, static_cast<std::uint32_t>(wave.size() - 44));
    // A notice, not a tune: under a second.
    EXPECT_GT(data, 0u);
    EXPECT_LT(data, bytesPerSecond);
}

TEST_F(SoundPlayerTest, FilesOfTheResourcesAndSystemSoundsReachTheDevice) {
    SoundPlayer::playReminder();
    SoundPlayer::play("y1981.wav");
    SoundPlayer::play("missing.wav");
    SoundPlayer::play("../sounds/y1981.wav");
    SoundPlayer::play(std::nullopt);
    // Five calls leave two entries: the missing name, the path with ".." and the absent name reach
    // the device as nothing.
    EXPECT_THAT(device->sounds, ::testing::ElementsAre(":/sounds/y1981.wav", ":/sounds/y1981.wav"));

    // A system sound wins over a file; 4095 vibrates, another rings the alert sound.
    SoundPlayer::play("y1981.wav", SoundPlayer::vibrateSystemSound);
    SoundPlayer::play(std::nullopt, 1007);
    EXPECT_EQ(device->sounds.size(), 2u);
    EXPECT_EQ(device->vibrations, 1);
    EXPECT_EQ(device->alertSounds, 1);
}

}  // namespace
}  // namespace fc
