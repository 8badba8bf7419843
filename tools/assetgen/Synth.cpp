/*
 * Builds sounds as buffers of float samples and encodes them as WAV data. Generators such as Tone,
 * Chirp, NoiseBurst and Bell fill a buffer, MixInto layers buffers at time offsets, and Echo adds
 * repeats. Finish then sets the level and fades the ends, and WavFile turns the result into 16-bit
 * bytes. Oscillators take phase in cycles, which callers accumulate so that pitch can change
 * smoothly.
 */
#include "Synth.h"

#include <algorithm>

namespace gen {

// Recomputes the coefficients but leaves the sample history alone, so a filter can be retuned in
// mid-sound. Dividing by a0 here saves Run from doing it. q must not be zero.
void Biquad::Set(double freq, double q) {
    freq = std::clamp(freq, 10.0, kRate * 0.45);
    double w = 2 * kPi * freq / kRate, c = std::cos(w), s = std::sin(w), alpha = s / (2 * q);
    double a0 = 1 + alpha;
    switch (kind) {
        case Low:
            b0 = (1 - c) / 2 / a0;
            b1 = (1 - c) / a0;
            b2 = b0;
            break;
        case High:
            b0 = (1 + c) / 2 / a0;
            b1 = -(1 + c) / a0;
            b2 = b0;
            break;
        case Band:
            b0 = alpha / a0;
            b1 = 0;
            b2 = -alpha / a0;
            break;
    }
    a1 = -2 * c / a0;
    a2 = (1 - alpha) / a0;
}

float Biquad::Run(float x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return float(y);
}

// Rises linearly to 1 at attack, then falls to about 0.37 after each further decay seconds. A zero
// attack skips the ramp and its division.
double AD(double t, double attack, double decay) {
    if (t < 0)
        return 0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Takes the lower of the two ramps, so when attack and release overlap in a short sound the level
// peaks below 1 and does not jump.
double ASR(double t, double attack, double release, double len) {
    if (t < 0 || t > len)
        return 0;
    double a = attack > 0 ? std::min(1.0, t / attack) : 1;
    double r = release > 0 ? std::min(1.0, (len - t) / release) : 1;
    return std::min(a, r);
}

double SineAt(double p) {
    return std::sin(2 * kPi * p);
}
double SawAt(double p) {
    return 2 * (p - std::floor(p)) - 1;
}
double SquareAt(double p, double duty) {
    return (p - std::floor(p)) < duty ? 1 : -1;
}
double TriAt(double p) {
    double f = p - std::floor(p);
    return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
}

// Adds src into dst, growing dst with silence as needed; a negative start counts as zero. src must
// be a different buffer, since the resize would change both.
void MixInto(Wave& dst, const Wave& src, double at, double gain) {
    size_t off = size_t(std::max(0, Samples(at)));
    if (dst.size() < off + src.size())
        dst.resize(off + src.size(), 0.f);
    for (size_t i = 0; i < src.size(); ++i)
        dst[off + i] += float(src[i] * gain);
}

void Finish(Wave& w, double peakDb) {
    float peak = 0;
    for (float s : w)
        peak = std::max(peak, std::fabs(s));
    // A silent wave is left as it is, which avoids dividing by zero. With peakDb -6, a peak of 1.4
    // is scaled by about 0.36.
    if (peak > 0) {
        float g = float(std::pow(10.0, peakDb / 20) / peak);
        for (float& s : w)
            s *= g;
    }
    // The 4 ms fades bring the first and last samples to zero so that playback does not click.
    // Waves under 8 ms fade over half their length.
    size_t fade = std::min(w.size() / 2, size_t(Samples(0.004)));
    for (size_t i = 0; i < fade; ++i) {
        float k = float(i) / float(fade);
        w[i] *= k;
        w[w.size() - 1 - i] *= k;
    }
}

void Echo(Wave& w, double delay, double feedback, double wet) {
    size_t d = size_t(Samples(delay));
    size_t tail = size_t(Samples(delay * 4));
    w.resize(w.size() + tail, 0.f);
    std::vector<float> buf(w.size(), 0.f);
    for (size_t i = 0; i < w.size(); ++i) {
        float e = i >= d ? buf[i - d] : 0.f;
        // Reads the dry sample before the wet part is added below; otherwise the output would feed
        // back too. With feedback 0.3 and wet 0.25, an impulse of 1 repeats at 0.25, 0.075, 0.0225
        // and so on.
        buf[i] = w[i] + float(feedback) * e;
        w[i] += float(wet) * e;
    }
}

static void Put16(std::string& s, uint32_t v) {
    s += char(v & 255);
    s += char((v >> 8) & 255);
}
static void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xffff);
    Put16(s, v >> 16);
}

std::string WavFile(const Wave& w) {
    std::string s = "RIFF";
    uint32_t data = uint32_t(w.size() * 2);
    // The RIFF size leaves out its own 8-byte prefix: 44 header bytes minus 8, plus the samples.
    Put32(s, 36 + data);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);  // PCM
    Put16(s, 1);  // mono
    Put32(s, kRate);
    Put32(s, kRate * 2);
    Put16(s, 2);
    Put16(s, 16);
    s += "data";
    Put32(s, data);
    for (float x : w) {
        int v = int(std::lround(std::clamp(x, -1.f, 1.f) * 32767));
        Put16(s, uint32_t(uint16_t(int16_t(v))));
    }
    return s;
}

Wave Tone(double freq, double len, double attack, double decay, int shape, double vibrato) {
    Wave w(size_t(Samples(len)));
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = double(i) / kRate;
        double f = freq * (1 + vibrato * std::sin(2 * kPi * 5.5 * t));
        ph += f / kRate;
        double v = shape == 0 ? SineAt(ph) : shape == 1 ? TriAt(ph) : shape == 2 ? SawAt(ph) : SquareAt(ph);
        w[i] = float(v * AD(t, attack, decay));
    }
    return w;
}

Wave Chirp(double f0, double f1, double len, double curve) {
    Wave w(size_t(Samples(len)));
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double k = std::pow(double(i) / w.size(), curve);
        // Equal steps of k are equal pitch ratios, so both frequencies must be positive. A curve
        // below 1 moves the pitch early, above 1 late.
        double f = f0 * std::pow(f1 / f0, k);
        ph += f / kRate;
        double env = std::sin(kPi * double(i) / w.size());
        w[i] = float(SineAt(ph) * env);
    }
    return w;
}

Wave NoiseBurst(Rng& rng, double len, Biquad::Kind kind, double f0, double f1, double q, double attack,
                double decay) {
    Wave w(size_t(Samples(len)));
    Biquad f(kind, f0, q);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = double(i) / kRate;
        if (i % 32 == 0)
            f.Set(f0 * std::pow(f1 / f0, double(i) / w.size()), q);
        w[i] = float(f.Run(float(rng.Range(-1, 1))) * AD(t, attack, decay));
    }
    return w;
}

// A decaying sine by recurrence (a rotating phasor times a per-sample decay), added into w.
static void AddDecayingSine(Wave& w, double freq, double amp, double attack, double decay) {
    double c = std::cos(2 * kPi * freq / kRate), sn = std::sin(2 * kPi * freq / kRate);
    double re = 1, im = 0, env = 1, k = std::exp(-1.0 / (decay * kRate));
    size_t atk = size_t(attack * kRate);
    for (size_t i = 0; i < w.size(); ++i) {
        // env stays at 1 during the attack, so the decay begins from full level once the ramp is
        // over.
        double a = i < atk ? double(i) / atk : env;
        if (i >= atk)
            env *= k;
        w[i] += float(amp * a * im);
        double nr = re * c - im * sn;
        im = re * sn + im * c;
        re = nr;
        if ((i & 1023) == 0) {  // keep the phasor on the unit circle
            double m = 1 / std::sqrt(re * re + im * im);
            re *= m;
            im *= m;
        }
        // Past this point the partial is 100 dB down, so the rest of the buffer is skipped.
        if (env < 1e-5)
            break;
    }
}

// Five partials at slightly inharmonic ratios, the higher ones fading sooner. brightness scales
// the overtones but not the fundamental. Partials above 16 kHz are dropped: at 3200 Hz the fifth
// would be 17376 Hz.
Wave Bell(double freq, double len, double brightness) {
    const double ratios[5] = {1, 2.0, 3.01, 4.2, 5.43};
    const double amps[5] = {1, 0.45, 0.25, 0.12, 0.06};
    const double decays[5] = {1, 0.6, 0.4, 0.25, 0.15};
    Wave w(size_t(Samples(len)), 0.f);
    for (int p = 0; p < 5; ++p) {
        double f = freq * ratios[p];
        if (f > 16000)
            continue;
        AddDecayingSine(w, f, amps[p] * (p ? brightness : 1), 0.003, len * 0.35 * decays[p]);
    }
    return w;
}

// Decay times are fixed, so len sets where the note is cut, not how fast it fades.
Wave Marimba(double freq, double len) {
    Wave w(size_t(Samples(len)), 0.f);
    AddDecayingSine(w, freq, 1.0, 0.002, 0.45);
    AddDecayingSine(w, freq * 4, 0.35, 0.001, 0.06);
    if (freq * 10 < 16000)
        AddDecayingSine(w, freq * 10, 0.15, 0.0005, 0.015);
    return w;
}

}  // namespace gen
