/*
 * Checks how sound moves between clips and WAV bytes, how WAV files and folders become clip
 * resources, and what creating a clip does with bad samples. Valid sound comes from generated
 * tones or short sample lists and goes through the encoder and back. Inputs that are broken, cut
 * short or in another format are joined from the three byte-building helpers, with the header and
 * format chunk first unless a case is about their order. Those strings contain zero bytes, so
 * their lengths are passed explicitly.
 */
#include "engine/audio/wav.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "audio_test_support.h"
#include "engine/core/resources.h"

namespace {

// The RIFF header followed by the given chunk bytes (the RIFF size is not checked by readers).
std::string Header(const char* format_chunk, std::size_t format_size) {
    // The explicit 12 keeps the four zero size bytes; without it the string would end after
    // "RIFF".
    std::string b("RIFF\0\0\0\0WAVE", 12);
    b.append(format_chunk, format_size);
    return b;
}

// A "fmt " chunk for the given format code, channels, rate and bits.
std::string Fmt(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    std::string c = "fmt ";
    // Low byte first, as WAV requires; u32 sends its low half first for the same reason, so 8000
    // (0x1F40) becomes 40 1F 00 00.
    auto u16 = [&](std::uint16_t v) { c.push_back(static_cast<char>(v & 0xFF)), c.push_back(static_cast<char>(v >> 8)); };
    auto u32 = [&](std::uint32_t v) { u16(static_cast<std::uint16_t>(v & 0xFFFF)), u16(static_cast<std::uint16_t>(v >> 16)); };
    // Counts only the 16 bytes that follow, so the whole chunk is 24 bytes with its tag and size,
    // the length callers pass to Header.
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    // Bytes per second, then bytes per frame: 16-bit mono at 8000 gives 16000 and 2.
    u32(rate * channels * bits / 8);
    u16(static_cast<std::uint16_t>(channels * bits / 8));
    u16(bits);
    return c;
}

// The declared size is independent of the zero bytes appended, so a caller can pass 0 bytes and
// add real samples itself, or claim more than it supplies.
std::string Data(std::uint32_t declared_size, std::size_t actual_bytes) {
    std::string c = "data";
    for (int i = 0; i < 4; ++i) c.push_back(static_cast<char>((declared_size >> (8 * i)) & 0xFF));
    c.append(actual_bytes, '\0');
    return c;
}

TEST(Wav, SixteenBitRoundTripKeepsTheSound) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        auto clip = audio_test::Tone("Beep", 0.25f, channels);
        ASSERT_TRUE(clip);
        const std::string bytes = engine::EncodeWav(*clip);
        // 44 is the 12-byte RIFF header, the 24-byte format chunk and the 8-byte data header; each
        // sample then takes 2 bytes, so the mono tone of 2000 samples gives 4044.
        EXPECT_EQ(bytes.size(), 44 + clip->data().size() * 2);
        auto back = engine::DecodeWav(bytes, "Beep");
        ASSERT_TRUE(back) << back.error;
        EXPECT_EQ(back.clip->name(), "Beep");
        EXPECT_EQ(back.clip->channels(), channels);
        EXPECT_EQ(back.clip->frequency(), audio_test::kRate);
        EXPECT_EQ(back.clip->samples(), 2000);
        EXPECT_FLOAT_EQ(back.clip->length(), 0.25f);
        // The odd stride makes the stereo pass alternate between left and right samples. The
        // tolerance is slightly more than two 16-bit steps.
        for (std::size_t i = 0; i < clip->data().size(); i += 97)
            EXPECT_NEAR(back.clip->data()[i], clip->data()[i], 1.0f / 16000);
    }
}

TEST(Wav, FloatFilesAndUnknownChunksAreRead) {
    std::string b = Header(Fmt(3, 1, 22050, 32).data(), 24);
    b += "LIST";
    // The size says 3 but the body takes 4 bytes; a reader that skipped only 3 would look for the
    // next tag one byte early and miss "data".
    b.append("\x03\0\0\0abc\0", 8);  // an odd-sized chunk, padded
    std::string data = Data(8, 0);
    const float samples[2] = {0.25f, -1.0f};
    data.append(reinterpret_cast<const char*>(samples), sizeof samples);
    b += data;
    auto r = engine::DecodeWav(b, "f");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.clip->samples(), 2);
    EXPECT_FLOAT_EQ(r.clip->data()[0], 0.25f);
    EXPECT_FLOAT_EQ(r.clip->data()[1], -1.0f);
}

TEST(Wav, MalformedFilesGiveAClearError) {
    struct Case {
        const char* what;
        // Held as std::string because a plain C string would stop at the first zero byte.
        std::string bytes;
        const char* error;
    };
    const std::string pcm = Fmt(1, 1, 8000, 16);
    // Each row expects a fragment of the message. In "data first" the samples come before their
    // format, which counts as having no data chunk. The 24-bit and surround rows carry exactly one
    // whole frame (3 and 12 bytes), so the format alone causes the rejection.
    const Case cases[] = {
        {"empty", "", "not a RIFF WAVE file"},
        {"another RIFF kind", std::string("RIFF\0\0\0\0AVI ", 12), "not a RIFF WAVE file"},
        {"no chunks", Header("", 0), "No 'data' chunk"},
        {"format only", Header(pcm.data(), pcm.size()), "No 'data' chunk"},
        {"data first", Header("", 0) + Data(2, 2) + pcm, "No 'data' chunk"},
        {"no samples", Header(pcm.data(), pcm.size()) + Data(0, 0), "no samples"},
        {"24-bit", Header(Fmt(1, 1, 8000, 24).data(), 24) + Data(3, 3), "16-bit PCM or 32-bit float only"},
        {"a-law", Header(Fmt(6, 1, 8000, 16).data(), 24) + Data(2, 2), "unsupported encoding"},
        {"surround", Header(Fmt(1, 6, 8000, 16).data(), 24) + Data(12, 12), "mono or stereo only"},
        {"no rate", Header(Fmt(1, 1, 0, 16).data(), 24) + Data(2, 2), "not a RIFF WAVE file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = engine::DecodeWav(c.bytes, "bad");
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

// Encoding and decoding use one scale (32768), so a decoded clip encodes back to the same bytes:
// clips cached as WAV and read again never drift, however often that happens.
TEST(Wav, RoundTripsDoNotDrift) {
    // Each value is a multiple of 1/32768, which a float holds exactly, so the comparison below
    // can demand equality.
    const std::vector<float> samples = {-1.0f, -0.5f, 20000 / 32768.0f, 1 / 32768.0f, 0.0f, 32767 / 32768.0f};
    auto clip = engine::AudioClip::Create("Exact", samples, 1, 8000);
    ASSERT_TRUE(clip);
    const std::string first = engine::EncodeWav(*clip);
    auto back = engine::DecodeWav(first, "Exact");
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(back.clip->data(), samples) << "values on the 16-bit grid come back exactly";
    std::string bytes = first;
    for (int round = 0; round < 3; ++round) bytes = engine::EncodeWav(*engine::DecodeWav(bytes, "Again").clip);
    EXPECT_EQ(bytes, first);

    // Full scale clips to the largest 16-bit value rather than wrapping.
    auto loud = engine::AudioClip::Create("Loud", {1.0f, 2.0f}, 1, 8000);
    // 1.0 scales to 32768, one past the 16-bit maximum, so it comes back as 32767/32768; 2.0 ends
    // at the same value.
    auto decoded = engine::DecodeWav(engine::EncodeWav(*loud), "Loud");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.clip->data(), (std::vector<float>{32767 / 32768.0f, 32767 / 32768.0f}));
}

// A data chunk cut short (a download or a copy that stopped) gives the samples that are there.
TEST(Wav, ACutShortDataChunkGivesTheSamplesThatArrived) {
    // Declares 1000 bytes, but only the 6 appended next exist; 16384/32768 gives the expected 0.5.
    std::string b = Header(Fmt(1, 1, 8000, 16).data(), 24) + Data(1000, 0);
    for (std::int16_t v : {16384, -16384, 8192}) b.append(reinterpret_cast<const char*>(&v), 2);
    auto r = engine::DecodeWav(b, "cut");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.clip->data(), (std::vector<float>{0.5f, -0.5f, 0.25f}));
}

TEST(Wav, FilesAndFoldersBecomeClipResources) {
    const auto dir = std::filesystem::path(testing_support::TestWorld::SandboxDir()) / "wav_folder";
    std::filesystem::create_directories(dir / "Steps");
    ASSERT_TRUE(engine::WriteWav(dir / "Click.wav", *audio_test::Tone("x", 0.1f)));
    // The subfolder and upper-case extension check that registration descends into folders and
    // ignores the case of ".wav".
    ASSERT_TRUE(engine::WriteWav(dir / "Steps" / "Grass.WAV", *audio_test::Tone("y", 0.2f, 2)));
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // folder is scanned.
    std::ofstream(dir / "Broken.wav") << "not a wav";
    std::ofstream(dir / "readme.txt") << "ignored";

    auto loaded = engine::LoadWav(dir / "Click.wav");
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.clip->name(), "Click");
    auto missing = engine::LoadWav(dir / "Nope.wav");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("cannot read"), std::string::npos);

    testing_support::TestWorld world;
    engine::Resources& res = world.engine().resources();
    // Click and Grass count; Broken is left out with one warning, and the text file is not
    // registered.
    EXPECT_EQ(engine::RegisterWavFolder(res, dir, "Sounds/NonLanguage/"), 2);
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Warning, "Broken"), 1);
    auto click = res.Load<engine::AudioClip>("Sounds/NonLanguage/Click");
    ASSERT_TRUE(click);
    EXPECT_NEAR(click->length(), 0.1f, 1e-6f);
    auto all = res.LoadAll<engine::AudioClip>("Sounds/NonLanguage");
    ASSERT_EQ(all.size(), 2u);
    // Index 1 relies on LoadAll returning Click before Grass.
    EXPECT_EQ(all[1]->name(), "Grass");
    EXPECT_EQ(all[1]->channels(), 2);
}

TEST(AudioClip, GeneratedBuffersAreCheckedAndClamped) {
    // Must exist before the rejected clips below, since it collects the three warnings counted
    // after them.
    testing_support::TestWorld world;
    EXPECT_FALSE(engine::AudioClip::Create("a", {0, 0, 0}, 2, 8000));  // not whole frames
    EXPECT_FALSE(engine::AudioClip::Create("b", {0}, 3, 8000));
    EXPECT_FALSE(engine::AudioClip::Create("c", {0}, 1, 0));
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Warning, "AudioClip"), 3);
    // Out-of-range samples are clamped to 1 and -1 and NaN becomes 0. Four samples in two channels
    // make two frames, which last 0.5 s at rate 4.
    auto clip = engine::AudioClip::Create("d", {2.0f, -3.0f, NAN, 0.5f}, 2, 4);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->data(), (std::vector<float>{1.0f, -1.0f, 0.0f, 0.5f}));
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    // Ids differ even when names match, and an empty buffer still yields a clip here, whereas
    // decoding a file without samples is an error.
    EXPECT_NE(clip->id(), engine::AudioClip::Create("d", {}, 1, 4)->id());
}

}  // namespace
