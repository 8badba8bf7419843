// The sound effects: 69 files, 16-bit mono PCM at 44.1 kHz, one recipe per file. Sounds the game
// never plays are still made, shorter and quieter.
#include "Synth.h"

#include <algorithm>

namespace gen {
namespace {

// ---- recipes --------------------------------------------------------------------------------
Wave Blip(double f0, double f1, double len) {
    // The 0.5 curve puts most of the glide at the start: going from 1300 to 1700 Hz, the pitch is
    // already near 1487 Hz a quarter of the way through.
    Wave w = Chirp(f0, f1, len, 0.5);
    Wave t = Tone(f1 * 2, len, 0.002, len * 0.3, 1);
    MixInto(w, t, 0, 0.2);
    return w;
}

// A decaying sine gives the click its pitch, and 20 ms of noise an octave higher gives the tap at
// the front. The noise decays in about 4 ms, so the tone soon stands nearly alone.
Wave Click(Rng& rng, double f, double len) {
    Wave w = Tone(f, len, 0.001, len * 0.25, 0);
    MixInto(w, NoiseBurst(rng, 0.02, Biquad::Band, f * 2, f * 2, 2, 0.0005, 0.004), 0, 0.4);
    return w;
}

// Notes start step seconds apart and ring over each other, so the result lasts (count - 1) * step
// + noteLen: four notes at 0.09 and 0.6 give 0.87 s. An empty list gives an empty wave.
// Overlapping notes may sum past 1, which Finish later scales back.
Wave Arpeggio(const std::vector<double>& freqs, double step, double noteLen, double bright) {
    Wave w;
    for (size_t i = 0; i < freqs.size(); ++i)
        MixInto(w, Bell(freqs[i], noteLen, bright), i * step, 0.8);
    return w;
}

// A gliding sine forms the body and a brief low-passed puff of noise marks the onset. Both
// frequencies must be positive, because the glide is taken from their ratio.
Wave Gulp(Rng& rng, double f0, double f1, double len) {
    Wave w(size_t(Samples(len)));
    double ph = 0;
    Biquad lp(Biquad::Low, 900, 0.9);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = double(i) / kRate, k = t / len;
        // Phase is accumulated in cycles, so the pitch can move without a jump in the waveform.
        // The glide is exponential: 320 to 90 Hz passes about 170 Hz at the halfway point.
        ph += (f0 * std::pow(f1 / f0, k)) / kRate;
        double body = SineAt(ph) * AD(t, 0.008, len * 0.35);
        double noise = lp.Run(float(rng.Range(-1, 1))) * AD(t, 0.002, 0.03);
        w[i] = float(body * 0.8 + noise * 1.2);
    }
    return w;
}

// Scatters n rising chirps over the first 80% of len. A chirp lasts up to 80 ms, so a short buffer
// may grow: with len 0.2, one can end as late as 0.24 s.
Wave Bubbles(Rng& rng, int n, double len, double fLow, double fHigh) {
    Wave w(size_t(Samples(len)), 0.f);
    for (int i = 0; i < n; ++i) {
        double at = rng.Range(0, len * 0.8), f = rng.Range(fLow, fHigh), l = rng.Range(0.03, 0.08);
        Wave c = Chirp(f, f * rng.Range(1.6, 2.4), l, 0.7);
        MixInto(w, c, at, rng.Range(0.4, 1.0));
    }
    return w;
}

// White noise through a moving band filter. peakAt is the fraction of the length at which loudness
// and centre frequency both reach their top. It must lie strictly between 0 and 1, since the
// envelope divides by peakAt and by 1 - peakAt.
Wave Whoosh(Rng& rng, double len, double f0, double f1, double q, double peakAt) {
    Wave w(size_t(Samples(len)));
    Biquad bp(Biquad::Band, f0, q);
    for (size_t i = 0; i < w.size(); ++i) {
        double k = double(i) / w.size();
        // Retuning needs a sine and a cosine, so it happens once per 32 samples, about 0.7 ms,
        // which is too fine to hear as steps. The centre reaches f1 at peakAt and is back at f0 by
        // twice that: with peakAt 0.3, at 60% of the length.
        if (i % 32 == 0)
            bp.Set(f0 + (f1 - f0) * std::sin(kPi * std::min(1.0, k / (2 * peakAt))), q);
        double env = k < peakAt ? std::pow(k / peakAt, 1.5) : std::pow((1 - k) / (1 - peakAt), 1.3);
        w[i] = float(bp.Run(float(rng.Range(-1, 1))) * env);
    }
    return w;
}

Wave Roar(Rng& rng, double len) {
    // Fire breath: a band of noise swelling and fading, with a low rumble and crackles.
    Wave w = Whoosh(rng, len, 500, 1800, 0.8, 0.3);
    MixInto(w, Whoosh(rng, len, 120, 300, 1.2, 0.35), 0, 0.9);
    // Crackles start no later than 85% of the length, 1.19 s in a 1.4 s roar, so the last stretch
    // fades out as plain noise.
    for (int i = 0; i < 25; ++i)
        MixInto(w, NoiseBurst(rng, 0.015, Biquad::Band, 2600, 2000, 1.2, 0.0005, 0.003),
                rng.Range(0.05, len * 0.85), rng.Range(0.1, 0.35));
    return w;
}

Wave Frost(Rng& rng, double len) {
    // Ice breath: airy high noise with glassy sparkles.
    Wave w = Whoosh(rng, len, 2500, 6000, 1.0, 0.25);
    MixInto(w, Whoosh(rng, len, 800, 1400, 2.0, 0.3), 0, 0.4);
    // Bell drops partials above 16 kHz, so a sparkle at 6500 Hz keeps its first two while one at
    // 2500 Hz keeps all five.
    for (int i = 0; i < 22; ++i) {
        double f = rng.Range(2500, 6500);
        MixInto(w, Bell(f, 0.25, 0.3), rng.Range(0.05, len * 0.85), rng.Range(0.05, 0.16));
    }
    return w;
}

// Partials sit at random, unrelated ratios of 1 to 3.2 times base, which makes the ring sound like
// glass and not like a tuned note. Their starts are spread over 20 ms, so the result can run
// slightly past len.
Wave Glass(Rng& rng, double len, double base, int partials) {
    Wave w(size_t(Samples(len)), 0.f);
    for (int p = 0; p < partials; ++p) {
        double f = base * rng.Range(1.0, 3.2);
        MixInto(w, Tone(f, len, 0.001, len * rng.Range(0.12, 0.3), 0), rng.Range(0, 0.02),
                rng.Range(0.2, 0.5));
    }
    MixInto(w, NoiseBurst(rng, 0.05, Biquad::High, 4000, 4000, 0.7, 0.0005, 0.01), 0, 0.6);
    return w;
}

// Each grain is a 20 ms noise burst whose band slides from a random 0.6 to 1.6 times f towards f
// itself. Starts stop at 90% of len, so from len 0.2 upward the grains fit without growing the
// buffer.
Wave Crackle(Rng& rng, double len, int n, double f) {
    Wave w(size_t(Samples(len)), 0.f);
    for (int i = 0; i < n; ++i)
        MixInto(w, NoiseBurst(rng, 0.02, Biquad::Band, f * rng.Range(0.6, 1.6), f, 3, 0.0003, 0.004),
                rng.Range(0, len * 0.9), rng.Range(0.3, 1.0));
    return w;
}

// The body is a Gulp falling from 1.6 to 0.6 times f: 90 Hz gives 144 down to 54 Hz. rattle is the
// gain of eight added crackles, and at zero they are not generated, so they draw nothing from rng.
Wave Thud(Rng& rng, double f, double len, double rattle) {
    Wave w = Gulp(rng, f * 1.6, f * 0.6, len);
    if (rattle > 0)
        MixInto(w, Crackle(rng, len * 0.8, 8, 1800), 0.02, rattle);
    return w;
}

Wave Zap(Rng& rng, double len, double f, double jitter) {
    Wave w(size_t(Samples(len)));
    double ph = 0, cur = f;
    Biquad hp(Biquad::High, 300, 0.7);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = double(i) / kRate;
        // A new random pitch every 220 samples, about 5 ms, makes the buzz. f 300 with jitter 0.8
        // jumps anywhere between 60 and 540 Hz. The first draw comes at sample 0, so the starting
        // value of cur is never heard.
        if (i % 220 == 0)
            cur = f * (1 + rng.Range(-jitter, jitter));
        ph += cur / kRate;
        // The square runs at 1.5 times the saw's pitch. Its 30% duty leaves an average of -0.4,
        // and the high-pass filter takes that offset out along with much of the low end.
        double v = 0.6 * SawAt(ph) + 0.4 * SquareAt(ph * 1.5, 0.3) + 0.3 * rng.Range(-1, 1);
        w[i] = float(hp.Run(float(v)) * AD(t, 0.003, len * 0.4));
    }
    return w;
}

// A voiced creature call: a glottal-ish saw through two formants, with pitch and amplitude shape.
Wave Voice(Rng& rng, double len, double f0, double f1, double form1, double form2, double growl,
           double noise) {
    Wave w(size_t(Samples(len)));
    double ph = 0;
    // Both formant filters get the same source, and the gentle low-pass keeps some body underneath
    // them. Each filter carries its own history, so all three must run once per sample, in order.
    Biquad b1(Biquad::Band, form1, 4), b2(Biquad::Band, form2, 5), lp(Biquad::Low, form2 * 1.5, 0.7);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = double(i) / kRate, k = double(i) / w.size();
        // The pitch arcs to f1 at 62.5% of the call and ends about 59% of the way from f0 to f1:
        // 520 to 720 Hz closes near 638 Hz. An f1 below f0 turns the arc into a dip. The last term
        // is a 6 Hz vibrato of 3% of f0.
        double f = f0 + (f1 - f0) * std::sin(kPi * k * 0.8) + f0 * 0.03 * std::sin(2 * kPi * 6 * t);
        ph += f / kRate;
        double src = SawAt(ph) * (1 - noise) + rng.Range(-1, 1) * noise;
        // A 28 Hz tremolo that swings the level between 1 - growl and 1, so growl 0.8 dips to 0.2.
        // The random phase offset, redrawn for each sample, roughens it. Keep growl within 0 to 1,
        // or the level goes negative.
        double am = 1 - growl * 0.5 * (1 + std::sin(2 * kPi * 28 * t + rng.Range(0, 0.3)));
        double env = ASR(t, 0.02, len * 0.35, len);
        double v = (b1.Run(float(src)) * 1.0 + b2.Run(float(src)) * 0.7) * 3 + lp.Run(float(src)) * 0.25;
        w[i] = float(v * am * env);
    }
    return w;
}

// Even variants are whistles and use no random numbers. Odd variants are click trains that don't
// depend on the variant number, so calls 1 and 3 differ just by the noise drawn from rng.
Wave DolphinCall(Rng& rng, int variant) {
    Wave w;
    if (variant % 2 == 0) {
        // Whistle: a sweeping sine with a little warble.
        double len = 0.45 + 0.1 * variant;
        Wave s(size_t(Samples(len)));
        double ph = 0;
        // Higher variants start higher and sweep less: variant 0 goes from 4200 towards 7800 Hz,
        // variant 4 from 6200 towards 6600 Hz, where the 250 Hz warble makes up much of the
        // movement.
        double f0 = 4200 + 500 * variant, f1 = 7800 - 300 * variant;
        for (size_t i = 0; i < s.size(); ++i) {
            double t = double(i) / kRate, k = double(i) / s.size();
            // Variant 2 uses a full half-sine, so its pitch rises and returns to the start. The
            // others stop at 0.6 of it: they peak at 83% of the length and end still close to f1.
            double f = f0 + (f1 - f0) * std::sin(kPi * k * (variant == 2 ? 1.0 : 0.6)) +
                       250 * std::sin(2 * kPi * 9 * t);
            ph += f / kRate;
            s[i] = float(SineAt(ph) * ASR(t, 0.03, 0.08, len));
        }
        MixInto(w, s, 0);
    } else {
        // Click train speeding up.
        double at = 0, gap = 0.05;
        // Each gap is 86% of the one before, shrinking from 50 ms to about 8 ms between the last
        // two clicks. After the loop, at is near 0.314 s, so the closing chirp follows the last
        // click by about 7 ms.
        for (int i = 0; i < 14; ++i) {
            MixInto(w, NoiseBurst(rng, 0.008, Biquad::Band, 5000, 5000, 2, 0.0003, 0.0015), at, 1.0);
            at += gap;
            gap *= 0.86;
        }
        MixInto(w, Chirp(3500, 6000, 0.2, 1), at, 0.4);
    }
    return w;
}

// Knocks come 90 ms apart and last 120 ms each, so neighbours overlap a little. Each one is lower
// by a tenth of f and 0.3 quieter: three knocks have gains 1, 0.7 and 0.4. Keep n at 4 or less, as
// a fifth gain would be negative.
Wave Clack(Rng& rng, int n, double f) {
    Wave w;
    for (int i = 0; i < n; ++i) {
        Wave c = Tone(f * (1 - 0.1 * i), 0.12, 0.0005, 0.03, 1);
        MixInto(c, NoiseBurst(rng, 0.05, Biquad::Band, f * 2.5, f * 2, 3, 0.0005, 0.008), 0, 0.8);
        MixInto(w, c, i * 0.09, 1.0 - 0.3 * i);
    }
    return w;
}

Wave Fanfare() {
    // Level up: a rising arpeggio then a held major chord with a brassy filtered saw.
    const double C5 = 523.25, E5 = 659.25, G5 = 783.99, C6 = 1046.5;
    Wave w = Arpeggio({C5, E5, G5, C6}, 0.11, 0.7, 0.8);
    Wave chord(size_t(Samples(1.3)), 0.f);
    // Each voice gets a fresh filter and phase, so nothing from the previous note carries over.
    // The 1.3 in the envelope must match the chord's buffer length, or the release ends early or
    // is cut off.
    for (double f : {C5, E5, G5, C6}) {
        Biquad lp(Biquad::Low, 2200, 0.8);
        double ph = 0;
        for (size_t i = 0; i < chord.size(); ++i) {
            double t = double(i) / kRate;
            ph += f * (1 + 0.004 * std::sin(2 * kPi * 5 * t)) / kRate;
            chord[i] += float(lp.Run(float(SawAt(ph))) * ASR(t, 0.05, 0.7, 1.3) * 0.35);
        }
    }
    // 0.44 s is four arpeggio steps of 0.11, so the chord lands on the beat after the last note.
    MixInto(w, chord, 0.44, 1.0);
    MixInto(w, Bell(C6 * 2, 1.0, 0.5), 0.44, 0.3);
    // Echo comes last so that it repeats all the layers. It adds four delays of tail, 0.48 s,
    // taking the 1.74 s mix to 2.22 s.
    Echo(w, 0.12, 0.3, 0.25);
    return w;
}

// Bells step from f0 towards f1 by equal ratios, each detuned by up to 3%, and an f1 below f0
// makes them descend. A bell lasts 0.3 s, so the buffer may grow: eight bells over 0.6 s end near
// 0.69 s.
Wave Sparkles(Rng& rng, double len, int n, double f0, double f1) {
    Wave w(size_t(Samples(len)), 0.f);
    for (int i = 0; i < n; ++i) {
        // This fraction never reaches 1, so the last bell stops one step short of f1: ten bells
        // from 2500 to 5000 Hz end around 4665 Hz before detuning.
        double k = double(i) / n;
        MixInto(w, Bell(f0 * std::pow(f1 / f0, k) * rng.Range(0.97, 1.03), 0.3, 0.4), k * len * 0.75,
                rng.Range(0.3, 0.6));
    }
    return w;
}

// One output file. path is both the output name and the seed for the recipe's noise, so renaming a
// file also changes its random details. peakDb is the peak level relative to full scale: -6 is
// about half.
struct Sfx {
    const char* path;
    double peakDb;
    std::function<Wave(Rng&)> make;
};

// Gains inside a recipe set the balance between its layers, not the final loudness, because Finish
// rescales the mix to peakDb. The lambdas capture nothing and take their randomness from the
// generator passed in.
std::vector<Sfx> Recipes() {
    const double Q = -16;  // never played: quiet
    return {
        {"SFX/GUI/BUTTON/SFX_BUTTON_OVER.wav", -14, [](Rng&) { return Blip(1300, 1700, 0.05); }},
        {"SFX/GUI/BUTTON/SFX_BUTTON_PRESS.wav", -9,
         [](Rng& r) {
             Wave w = Click(r, 900, 0.07);
             // The second click is 1.5 times higher and starts while the first still rings, so the
             // press is heard as one double tick.
             MixInto(w, Click(r, 1350, 0.08), 0.035, 0.7);
             return w;
         }},
        {"SFX/GUI/SFX_VICTORY1.wav", -5,
         [](Rng&) {
             return Arpeggio({659.25, 783.99, 987.77, 1318.5}, 0.09, 0.6, 0.7);
         }},
        {"SFX/GUI/SFX_VICTORY2.wav", -3, [](Rng&) { return Fanfare(); }},
        {"SFX/GUI/SFX_VICTORY3.wav", Q,
         [](Rng&) {
             return Arpeggio({587.33, 739.99, 880.0}, 0.08, 0.4, 0.6);
         }},
        {"SFX/GAME/FISH/SFX_EAT_FISH1.wav", -4, [](Rng& r) { return Gulp(r, 320, 90, 0.22); }},
        {"SFX/GAME/FISH/SFX_EAT_FISH2.wav", -4,
         [](Rng& r) {
             Wave w = Gulp(r, 260, 80, 0.16);
             // Starting at 0.1 s, the higher gulp overlaps the last 60 ms of the first one and
             // makes a double swallow.
             MixInto(w, Gulp(r, 380, 120, 0.14), 0.1, 0.8);
             return w;
         }},
        {"SFX/GAME/FISH/SFX_EAT_FISH3.wav", -4,
         [](Rng& r) {
             Wave w = Gulp(r, 420, 110, 0.2);
             MixInto(w, Bubbles(r, 3, 0.2, 500, 900), 0.08, 0.4);
             return w;
         }},
        {"SFX/GAME/FISH/SFX_COMBO1.wav", -6,
         [](Rng&) {
             Wave w = Tone(784, 0.12, 0.004, 0.08, 3);
             MixInto(w, Tone(1046.5, 0.18, 0.004, 0.1, 3), 0.08);
             // The square tones are filtered after mixing, which takes the edge off their upper
             // harmonics. The filter remembers past samples, so the loop must run forwards through
             // the wave.
             Biquad lp(Biquad::Low, 3500, 0.7);
             for (float& s : w)
                 s = lp.Run(s);
             return w;
         }},
        {"SFX/GAME/FISH/SFX_COMBO2.wav", -6,
         [](Rng&) {
             Wave w;
             double f[3] = {880, 1108.7, 1318.5};
             for (int i = 0; i < 3; ++i)
                 MixInto(w, Tone(f[i], 0.14, 0.004, 0.08, 3), i * 0.07);
             Biquad lp(Biquad::Low, 3800, 0.7);
             for (float& s : w)
                 s = lp.Run(s);
             return w;
         }},
        {"SFX/GAME/FISH/SFX_COMBO3.wav", -6,
         [](Rng&) {
             Wave w;
             double f[4] = {1046.5, 1318.5, 1568, 2093};
             for (int i = 0; i < 4; ++i)
                 MixInto(w, Tone(f[i], 0.16, 0.004, 0.09, 3), i * 0.06);
             // The bell enters at 0.24 s, the next 0.06 step after the fourth note, and repeats
             // that note's pitch.
             MixInto(w, Bell(2093, 0.5, 0.5), 0.24, 0.5);
             Biquad lp(Biquad::Low, 4200, 0.7);
             for (float& s : w)
                 s = lp.Run(s);
             return w;
         }},
        {"SFX/GAME/WATER/SFX_GLIDEWATER_LOOP.wav", Q,
         [](Rng& r) { return Whoosh(r, 0.8, 300, 900, 0.8, 0.5); }},
        {"SFX/GAME/WATER/SFX_SPLASH.wav", Q,
         [](Rng& r) {
             Wave w = NoiseBurst(r, 0.5, Biquad::Low, 3000, 600, 0.7, 0.005, 0.12);
             MixInto(w, Bubbles(r, 6, 0.5, 400, 1200), 0.05, 0.6);
             return w;
         }},
        {"SFX/GAME/WATER/SFX_BLOWBUBBLES_LOOP.wav", Q, [](Rng& r) { return Bubbles(r, 10, 0.8, 300, 900); }},
        {"SFX/GAME/WATER/SFX_BUBBLEPOP_LOOP.wav", -5, [](Rng& r) { return Bubbles(r, 12, 0.85, 350, 1100); }},
        {"SFX/GAME/WATER/SFX_ROCKWATER.wav", Q, [](Rng& r) { return Thud(r, 90, 0.3, 0.3); }},
        {"SFX/GAME/WATER/SFX_AMBIENT_WATER_LOOP.wav", Q,
         [](Rng& r) { return Whoosh(r, 1.2, 200, 500, 0.7, 0.5); }},
        {"SFX/GAME/WATER/SFX_STEAMHISS.wav", Q,
         [](Rng& r) { return NoiseBurst(r, 0.7, Biquad::High, 3000, 5000, 0.7, 0.02, 0.25); }},
        {"SFX/GAME/PICKUP/SFX_CHATBUBBLE.wav", -12,
         [](Rng&) {
             Wave w = Chirp(600, 900, 0.07, 1);
             // The second chirp starts just as the first ends. Chirp's envelope is near zero at
             // both ends, so the join does not click.
             MixInto(w, Chirp(800, 1150, 0.07, 1), 0.07);
             return w;
         }},
        {"SFX/GAME/PICKUP/SFX_TREASURE.wav", -4,
         [](Rng& r) {
             Wave w = Arpeggio({783.99, 987.77, 1174.7, 1568, 1975.5}, 0.07, 0.8, 0.9);
             MixInto(w, Sparkles(r, 1.0, 10, 2500, 5000), 0.25, 0.4);
             Echo(w, 0.09, 0.25, 0.2);
             return w;
         }},
        {"SFX/GAME/PICKUP/SFX_POWERUP.wav", -6,
         [](Rng& r) {
             Wave w = Chirp(500, 1800, 0.35, 1.2);
             MixInto(w, Sparkles(r, 0.6, 8, 1500, 4000), 0.1, 0.5);
             return w;
         }},
        {"SFX/GAME/CREATURE/SFX_PENGUIN1.wav", -5,
         [](Rng& r) { return Voice(r, 0.3, 520, 720, 1100, 2600, 0.2, 0.1); }},
        {"SFX/GAME/CREATURE/SFX_PENGUIN2.wav", -5,
         [](Rng& r) {
             Wave w = Voice(r, 0.14, 600, 760, 1200, 2700, 0.1, 0.1);
             // The first call ends at 0.14 s, leaving a 30 ms pause before the second, higher one.
             MixInto(w, Voice(r, 0.18, 640, 820, 1200, 2700, 0.1, 0.1), 0.17);
             return w;
         }},
        {"SFX/GAME/CREATURE/SFX_PENGUIN3.wav", -5,
         [](Rng& r) { return Voice(r, 0.5, 700, 380, 1000, 2400, 0.3, 0.12); }},
        {"SFX/GAME/CREATURE/SFX_PENGUIN4.wav", Q,
         [](Rng& r) { return Voice(r, 0.2, 560, 660, 1100, 2500, 0.1, 0.1); }},
        {"SFX/GAME/CREATURE/SFX_PENGUIN5.wav", -5,
         [](Rng& r) { return Voice(r, 0.45, 820, 420, 1150, 2700, 0.35, 0.1); }},
        {"SFX/GAME/CREATURE/SFX_MANTA.wav", -5,
         [](Rng& r) {
             Wave w = Voice(r, 0.9, 110, 140, 300, 700, 0.05, 0.25);
             MixInto(w, Whoosh(r, 0.9, 200, 500, 0.8, 0.5), 0, 0.5);
             return w;
         }},
        {"SFX/GAME/CREATURE/SFX_TURTLE1.wav", -5,
         [](Rng& r) { return Voice(r, 0.45, 95, 120, 350, 900, 0.5, 0.2); }},
        {"SFX/GAME/CREATURE/SFX_TURTLE2.wav", -5,
         [](Rng& r) {
             Wave w = Voice(r, 0.3, 110, 130, 380, 950, 0.5, 0.2);
             MixInto(w, Voice(r, 0.35, 100, 85, 350, 900, 0.6, 0.2), 0.28);
             return w;
         }},
        {"SFX/GAME/CREATURE/SFX_LOBSTER1.wav", Q, [](Rng& r) { return Clack(r, 2, 1800); }},
        {"SFX/GAME/CREATURE/SFX_LOBSTER2.wav", Q, [](Rng& r) { return Clack(r, 3, 2100); }},
        {"SFX/GAME/CREATURE/SFX_LOBSTER3.wav", Q, [](Rng& r) { return Crackle(r, 0.3, 12, 2500); }},
        {"SFX/GAME/CREATURE/SFX_WHALE.wav", Q,
         [](Rng& r) { return Voice(r, 1.2, 180, 320, 400, 900, 0.0, 0.05); }},
        {"SFX/GAME/CREATURE/SFX_JELLY1.wav", Q, [](Rng& r) { return Zap(r, 0.3, 900, 0.3); }},
        {"SFX/GAME/CREATURE/SFX_JELLY2.wav", -5,
         [](Rng& r) {
             Wave w = Zap(r, 0.5, 600, 0.5);
             // The crackle outlasts the 0.5 s zap by 0.1 s, and MixInto lengthens the wave to hold
             // it.
             MixInto(w, Crackle(r, 0.6, 20, 4000), 0, 0.6);
             return w;
         }},
        {"SFX/GAME/CREATURE/SFX_SQUID1.wav", -5,
         [](Rng& r) {
             Wave w = Zap(r, 0.35, 1100, 0.35);
             MixInto(w, Chirp(2000, 800, 0.3, 1), 0.02, 0.3);
             return w;
         }},
        {"SFX/GAME/CREATURE/SFX_SQUID2.wav", Q, [](Rng& r) { return Zap(r, 0.25, 1300, 0.3); }},
        {"SFX/GAME/CREATURE/SFX_BEAR1.wav", -4,
         [](Rng& r) { return Voice(r, 0.6, 95, 130, 420, 1000, 0.7, 0.3); }},
        {"SFX/GAME/CREATURE/SFX_BEAR2.wav", -4,
         [](Rng& r) { return Voice(r, 0.9, 80, 110, 380, 900, 0.8, 0.35); }},
        {"SFX/GAME/CREATURE/SFX_BEAR3.wav", -4,
         [](Rng& r) { return Voice(r, 1.0, 120, 60, 400, 850, 0.6, 0.3); }},
        {"SFX/GAME/CREATURE/SFX_CLAM_SHUT.wav", -5, [](Rng& r) { return Clack(r, 2, 650); }},
        {"SFX/GAME/CREATURE/SFX_CLAM_OPEN.wav", -5,
         [](Rng& r) {
             Wave w = Clack(r, 1, 560);
             MixInto(w, Whoosh(r, 0.4, 400, 900, 0.8, 0.4), 0.05, 0.4);
             return w;
         }},
        {"SFX/GAME/CREATURE/SFX_EEL1.wav", Q, [](Rng& r) { return Zap(r, 0.3, 500, 0.4); }},
        {"SFX/GAME/CREATURE/SFX_EEL2.wav", Q, [](Rng& r) { return Zap(r, 0.35, 420, 0.5); }},
        {"SFX/GAME/CREATURE/SFX_DOLPHIN1.wav", -9, [](Rng& r) { return DolphinCall(r, 0); }},
        {"SFX/GAME/CREATURE/SFX_DOLPHIN2.wav", -5, [](Rng& r) { return DolphinCall(r, 1); }},
        {"SFX/GAME/CREATURE/SFX_DOLPHIN3.wav", -9, [](Rng& r) { return DolphinCall(r, 2); }},
        {"SFX/GAME/CREATURE/SFX_DOLPHIN4.wav", -5, [](Rng& r) { return DolphinCall(r, 3); }},
        {"SFX/GAME/CREATURE/SFX_DOLPHIN5.wav", -9, [](Rng& r) { return DolphinCall(r, 4); }},
        {"SFX/GAME/WEAPON/SFX_ICE_FLESH.wav", -5,
         [](Rng& r) {
             Wave w = Glass(r, 0.3, 2200, 5);
             MixInto(w, Thud(r, 140, 0.15, 0), 0, 0.7);
             return w;
         }},
        {"SFX/GAME/WEAPON/SFX_ICE_ROCK.wav", -5,
         [](Rng& r) {
             Wave w = Glass(r, 0.4, 2800, 7);
             MixInto(w, Crackle(r, 0.35, 16, 5000), 0.01, 0.6);
             return w;
         }},
        {"SFX/GAME/WEAPON/SFX_FIRE_FLESH.wav", -5,
         [](Rng& r) {
             Wave w = Thud(r, 150, 0.2, 0);
             MixInto(w, NoiseBurst(r, 0.35, Biquad::High, 2500, 4000, 0.7, 0.002, 0.1), 0, 0.6);
             return w;
         }},
        {"SFX/GAME/WEAPON/SFX_FIRE_ROCK.wav", -5, [](Rng& r) { return Thud(r, 110, 0.3, 0.5); }},
        {"SFX/GAME/WEAPON/SFX_ICE_FORM.wav", -5,
         [](Rng& r) {
             Wave w = Crackle(r, 0.8, 40, 4500);
             // Bells climb from 1200 to 2400 Hz in 300 Hz steps, 0.12 s apart. The last rings
             // until 0.98 s, past both the crackle and the thud that marks the end of the
             // freezing.
             for (int i = 0; i < 5; ++i)
                 MixInto(w, Bell(1200 * (1 + 0.25 * i), 0.5, 0.4), i * 0.12, 0.35);
             MixInto(w, Thud(r, 120, 0.25, 0), 0.55, 0.8);
             return w;
         }},
        {"SFX/GAME/WEAPON/SFX_FIRE_BREATH.wav", -4, [](Rng& r) { return Roar(r, 1.4); }},
        {"SFX/GAME/WEAPON/SFX_ICE_BREATH.wav", -5, [](Rng& r) { return Frost(r, 2.5); }},
        {"SFX/GAME/WEAPON/SFX_ELECTRIC1.wav", -6, [](Rng& r) { return Zap(r, 0.4, 180, 0.6); }},
        {"SFX/GAME/WEAPON/SFX_ELECTRIC2.wav", Q, [](Rng& r) { return Zap(r, 0.3, 240, 0.6); }},
        {"SFX/GAME/WEAPON/SFX_ELECTRIC3.wav", -7,
         [](Rng& r) {
             Wave w = Zap(r, 0.25, 300, 0.8);
             MixInto(w, Crackle(r, 0.3, 10, 3500), 0.05, 0.5);
             return w;
         }},
        {"SFX/GAME/WEAPON/SFX_EXPLOSION1.wav", Q,
         [](Rng& r) {
             // The low-pass cutoff falls from 2500 to 200 Hz, so the blast loses its bright part
             // first and ends as a rumble.
             Wave w = NoiseBurst(r, 0.8, Biquad::Low, 2500, 200, 0.7, 0.003, 0.2);
             MixInto(w, Thud(r, 60, 0.5, 0), 0, 1.0);
             return w;
         }},
        {"SFX/GAME/WEAPON/SFX_EXPLOSION2.wav", -5,
         [](Rng& r) {
             Wave w = Whoosh(r, 0.28, 700, 2000, 0.9, 0.25);
             MixInto(w, Thud(r, 90, 0.22, 0), 0.05, 0.8);
             return w;
         }},
        {"SFX/GAME/WEAPON/SFX_EXPLOSION3.wav", Q,
         [](Rng& r) { return NoiseBurst(r, 0.6, Biquad::Low, 1800, 150, 0.7, 0.003, 0.15); }},
        {"SFX/GAME/WEAPON/SFX_EXPLOSION4.wav", Q, [](Rng& r) { return Thud(r, 55, 0.6, 0.4); }},
        {"SFX/GAME/WEAPON/SFX_MAGIC_EXPLOSION.wav", Q,
         [](Rng& r) {
             Wave w = Sparkles(r, 0.8, 10, 3000, 800);
             MixInto(w, Thud(r, 80, 0.4, 0), 0, 0.7);
             return w;
         }},
        {"SFX/GAME/WEAPON/SFX_GUIOLOTINE.wav", Q,
         [](Rng& r) {
             Wave w = Whoosh(r, 0.35, 1500, 5000, 1.5, 0.6);
             // The whoosh peaks at 0.21 s, and the glass hit arrives at 0.3 s as it dies away.
             MixInto(w, Glass(r, 0.3, 3500, 3), 0.3, 0.6);
             return w;
         }},
        {"SFX/GAME/WEAPON/SFX_NOSE_BUTT.wav", -4, [](Rng& r) { return Thud(r, 120, 0.25, 0.35); }},
        {"SFX/GAME/WEAPON/SFX_ROCKS.wav", Q, [](Rng& r) { return Crackle(r, 0.5, 14, 1200); }},
        {"SFX/GAME/WEAPON/SFX_WATER_WHOOSH.wav", Q,
         [](Rng& r) { return Whoosh(r, 0.5, 400, 1500, 0.9, 0.4); }},
        {"SFX/GAME/WEAPON/SFX_ICICLE_R.wav", -6,
         [](Rng& r) {
             Wave w;
             // Bells step down from 3200 to 1850 Hz, 35 ms apart, so they blur into one falling
             // tinkle.
             for (int i = 0; i < 4; ++i)
                 MixInto(w, Bell(3200 - i * 450, 0.35, 0.5), i * 0.035, 0.6);
             MixInto(w, NoiseBurst(r, 0.15, Biquad::High, 5000, 3000, 0.8, 0.001, 0.04), 0, 0.4);
             return w;
         }},
    };
}

}  // namespace

// Queues one job per recipe and renders nothing yet. Each job copies its Sfx, because the list
// from Recipes is gone once the loop ends. Jobs share no generator or wave.
void AddSoundJobs(JobList& jobs) {
    for (auto& s : Recipes())
        jobs.push_back([s](Output& out) {
            // Seeding from the path gives each file its own random sequence, so adding or
            // reordering recipes leaves the other sounds unchanged.
            Rng rng(std::string(s.path));
            Wave w = s.make(rng);
            // Finish must run before WavFile: layers can sum past full scale, and WavFile would
            // clip those peaks instead of scaling them.
            Finish(w, s.peakDb);
            out.WriteBytes(s.path, WavFile(w));
        });
}

}  // namespace gen
