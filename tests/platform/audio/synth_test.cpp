/*
 * Renders short sounds and measures the samples instead of comparing them with stored ones.
 * ZeroCrossings stands for pitch and Roughness for brightness, so the tests hold for any rendering
 * with the right character. Render and NoiseBurst give plain sample vectors, which MixInto and
 * Normalize change in place and MakeClip turns into a clip. Times are in seconds at 44100 samples
 * a second, which is where the expected sample counts come from.
 */
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace platform::synth;

// Counts sign changes between neighbours in the range, with zero taken as positive. A sine changes
// sign twice a period, so 440 Hz gives about 880 a second.
int ZeroCrossings(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

// Mean |difference| of neighbours: how much high-frequency content a signal carries.
float Roughness(const std::vector<float>& s) {
    // The samples 0, 1, 0, 1 give 3 / 4 = 0.75. The signal must not be empty, since the sum is
    // divided by its size.
    double sum = 0;
    for (size_t i = 1; i < s.size(); ++i) sum += std::fabs(s[i] - s[i - 1]);
    return static_cast<float>(sum / static_cast<double>(s.size()));
}

TEST(SynthTest, InterfaceSoundsAreShortCleanAndRepeatable) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<platform::AudioClip>()> make;
        float minLength, maxLength;
    };
    const Case cases[] = {
        {"tap", Tap, 0.03f, 0.1f},
        {"pick", Pick, 0.12f, 0.3f},
        {"tick", Tick, 0.005f, 0.025f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = c.make();
        EXPECT_EQ(clip->name, c.name);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_GE(clip->Length(), c.minLength);
        EXPECT_LE(clip->Length(), c.maxLength);
        EXPECT_GT(clip->Peak(), 0.3f);
        EXPECT_LE(clip->Peak(), 1.f);
        EXPECT_LT(std::fabs(clip->samples.front()), 0.05f) << "no click at the start";
        EXPECT_EQ(clip->samples.back(), 0.f) << "no click at the end";
        // Most of the energy comes early: these are struck sounds.
        const auto& s = clip->samples;
        double early = 0, late = 0;
        // The conditional picks which sum to add to: the square of each sample goes to the half it
        // lies in.
        for (size_t i = 0; i < s.size(); ++i) (i < s.size() / 2 ? early : late) += s[i] * s[i];
        // More than three times the later energy means over 75% of the total lies in the first
        // half.
        EXPECT_GT(early, 3 * late);
        // An exact comparison, so any noise in these sounds has to come from a fixed seed.
        EXPECT_EQ(c.make()->samples, clip->samples) << "the same every time";
    }
    EXPECT_GT(Roughness(Tick()->samples), Roughness(Tap()->samples)) << "the tick is the high one";
}

TEST(SynthTest, ToneHasItsFrequencyAndGlides) {
    Tone t{.frequency = 440,
           .duration = 1.f,
           .envelope = {.attack = 0, .decay = 0, .sustain = 1, .release = 0}};
    auto s = Render(t);
    EXPECT_EQ(s.size(), 44100u);
    EXPECT_NEAR(ZeroCrossings(s), 880, 2);
    for (Wave w : {Wave::Triangle, Wave::Square, Wave::Saw}) {
        t.wave = w;
        EXPECT_NEAR(ZeroCrossings(Render(t)), 880, 3) << static_cast<int>(w);
    }
    t.wave = Wave::Sine;
    t.frequency = 880;
    t.frequencyEnd = 220;
    auto glide = Render(t);
    // A tenth of a second holds 176 crossings at 880 Hz and 44 at 220 Hz. A factor of two leaves
    // room for the glide within each window.
    EXPECT_GT(ZeroCrossings(glide, 0, 4410), 2 * ZeroCrossings(glide, 44100 - 4410));
}

TEST(SynthTest, AdsrEnvelopeLevels) {
    Adsr e{.attack = 0.1f, .decay = 0.2f, .sustain = 0.5f, .release = 0.4f};
    // The time the note is held, counted from its start; the release begins there. At 1.2 s it is
    // halfway through its 0.4 s, so the sustain level of 0.5 has dropped to 0.25.
    const float held = 1.f;
    struct Case {
        float t, level;
    };
    // The attack reaches 1 at 0.1 s and the decay 0.5 at 0.3 s, so 0.2 s is halfway down at 0.75.
    // Times before the start or after the release give 0.
    for (Case c :
         {Case{0, 0}, Case{0.05f, 0.5f}, Case{0.1f, 1}, Case{0.2f, 0.75f}, Case{0.3f, 0.5f},
          Case{0.9f, 0.5f}, Case{1.2f, 0.25f}, Case{1.4f, 0}, Case{5, 0}, Case{-1, 0}}) {
        EXPECT_NEAR(e.Level(c.t, held), c.level, 1e-5f) << "t = " << c.t;
    }
    // Released during the attack: the release starts from where the attack got to.
    EXPECT_NEAR(e.Level(0.05f + 0.2f, 0.05f), 0.25f, 1e-5f);
    // A steeper curve falls faster at first.
    Adsr steep = e;
    steep.curve = 3;
    EXPECT_LT(steep.Level(0.2f, held), e.Level(0.2f, held));
    // The curve bends the path between levels but not its ends: the decay still arrives at the
    // sustain level on time.
    EXPECT_NEAR(steep.Level(0.3f, held), 0.5f, 1e-5f);
}

TEST(SynthTest, FiltersShapeNoise) {
    // A constant level, so that differences in the measurements come from the filters alone.
    Adsr flat{.attack = 0, .decay = 0, .sustain = 1, .release = 0};
    auto open = NoiseBurst(0.2f, flat);
    auto low = NoiseBurst(0.2f, flat, 500.f);
    auto high = NoiseBurst(0.2f, flat, 0, 4000.f);
    EXPECT_LT(Roughness(low), 0.3f * Roughness(open));
    // High-passed noise keeps its edges but loses its slow drift.
    double openMean = 0, highMean = 0;
    // Summing 64 neighbours cancels fast swings and lets slow drift add up, so the size of the
    // sums shows how much low-frequency content is left.
    for (size_t i = 0; i + 64 <= open.size(); i += 64) {
        double a = 0, b = 0;
        for (size_t j = 0; j < 64; ++j) a += open[i + j], b += high[i + j];
        openMean += std::fabs(a), highMean += std::fabs(b);
    }
    EXPECT_LT(highMean, 0.5 * openMean);
    // A rising sweep opens up over time.
    Tone whoosh{.wave = Wave::Noise,
                .duration = 0.4f,
                .envelope = flat,
                .lowpass = 200,
                .lowpassEnd = 8000};
    auto w = Render(whoosh);
    // The first and last 0.1 s of the sweep, 4410 samples each.
    std::vector<float> first(w.begin(), w.begin() + w.size() / 4);
    std::vector<float> last(w.end() - w.size() / 4, w.end());
    EXPECT_GT(Roughness(last), 4 * Roughness(first));
    EXPECT_NE(NoiseBurst(0.1f, flat, 0, 0, 0.8f, 1), NoiseBurst(0.1f, flat, 0, 0, 0.8f, 2))
        << "seeds differ";
}

TEST(SynthTest, PluckRingsAtItsPitchAndDecays) {
    // 441 Hz divides 44100 evenly, so a period is exactly 100 samples and the lag below needs no
    // rounding.
    auto s = Render(Pluck{.frequency = 441, .duration = 0.5f});
    EXPECT_EQ(s.size(), 22050u);
    // Autocorrelation peaks one period (100 samples) on.
    auto corr = [&](size_t lag) {
        double sum = 0;
        // Only the first 0.1 s is used, before the decay weakens the match. A longer lag also sums
        // fewer products, 4310 instead of 4410 at lag 100, so the limit below is 0.8 and not 1.
        for (size_t i = 0; i + lag < 4410; ++i) sum += s[i] * s[i + lag];
        return sum;
    };
    EXPECT_GT(corr(100), 0.8 * corr(0));
    // Half a period on, the fundamental is upside down, so a string at the right pitch matches
    // worse there.
    EXPECT_GT(corr(100), corr(50));
    float early = 0, late = 0;
    // The loudest sample of the first 0.05 s is set against that of the last 0.05 s.
    for (size_t i = 0; i < 2205; ++i) early = std::max(early, std::fabs(s[i]));
    for (size_t i = s.size() - 2205; i < s.size(); ++i) late = std::max(late, std::fabs(s[i]));
    EXPECT_LT(late, 0.1f * early);
}

TEST(SynthTest, MixIntoGrowsAndAdds) {
    std::vector<float> a(10, 0.25f);
    std::vector<float> b(10, 0.5f);
    // An offset of 5 samples and a gain of 0.5: b covers indexes 5 to 14, so a grows to 15. Index
    // 5 holds 0.25 + 0.25 = 0.5, and index 14, past the old end, only b's 0.25.
    MixInto(a, b, 5.f / 44100.f, 0.5f);
    ASSERT_EQ(a.size(), 15u);
    EXPECT_FLOAT_EQ(a[4], 0.25f);
    EXPECT_FLOAT_EQ(a[5], 0.5f);
    EXPECT_FLOAT_EQ(a[14], 0.25f);
}

TEST(SynthTest, MakeClipClampsAndCleansUp) {
    std::vector<float> wild(441, 0.5f);
    wild[0] = 3.f;
    wild[1] = -3.f;
    wild[2] = std::numeric_limits<float>::quiet_NaN();
    auto clip = MakeClip("wild", wild);
    EXPECT_FLOAT_EQ(clip->samples[0], 1.f);
    EXPECT_FLOAT_EQ(clip->samples[1], -1.f);
    EXPECT_FLOAT_EQ(clip->samples[2], 0.f);
    // The last input sample was 0.5: MakeClip brings the end to zero so that the clip stops
    // without a click.
    EXPECT_EQ(clip->samples.back(), 0.f);
    EXPECT_FLOAT_EQ(clip->Peak(), 1.f);
    auto silence = std::vector<float>(100, 0.f);
    // Silence has a peak of zero, and scaling by its inverse would fill the buffer with NaN.
    Normalize(silence);
    EXPECT_EQ(silence, std::vector<float>(100, 0.f));
    // The vector type is spelled out because MakeClip also takes a Tone, and bare braces could
    // mean either.
    EXPECT_TRUE(MakeClip("none", std::vector<float>{})->samples.empty());
}

}  // namespace
