#pragma once
// A small synthesiser for the sound effects and the music: oscillators, noise, envelopes,
// resonant filters, echo, and the WAV writer. Everything is deterministic.
#include "Core.h"

#include <cmath>
#include <string>
#include <vector>

namespace gen {

constexpr int kRate = 44100;

using Wave = std::vector<float>;

inline int Samples(double seconds) {
    return int(seconds * kRate + 0.5);
}

// Biquad filter (RBJ cookbook); Set may be called per sample for sweeps.
class Biquad {
  public:
    enum Kind { Low, High, Band };
    Biquad(Kind k, double freq, double q) : kind(k) { Set(freq, q); }
    void Set(double freq, double q);
    float Run(float x);

  private:
    Kind kind;
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Envelope: linear attack then exponential decay to silence over the length.
double AD(double t, double attack, double decay);
// Attack, hold at 1, then release at the end of len.
double ASR(double t, double attack, double release, double len);

// Phase-accumulating oscillators.
double SineAt(double phase);
double SawAt(double phase);
double SquareAt(double phase, double duty = 0.5);
double TriAt(double phase);

// Adds src into dst at a start time (seconds), scaled.
void MixInto(Wave& dst, const Wave& src, double at, double gain = 1.0);
// Scales to a peak in dBFS and fades both ends a few milliseconds so nothing clicks.
void Finish(Wave& w, double peakDb);
// Simple feedback echo.
void Echo(Wave& w, double delay, double feedback, double wet);

std::string WavFile(const Wave& w);

// Common voices.
Wave Tone(double freq, double len, double attack, double decay, int shape, double vibrato = 0);
Wave Chirp(double f0, double f1, double len, double curve = 1.0);
Wave NoiseBurst(Rng& rng, double len, Biquad::Kind kind, double f0, double f1, double q, double attack,
                double decay);
// A plucked, bell or marimba-like note (a few inharmonic partials with their own decays).
Wave Bell(double freq, double len, double brightness = 1.0);
Wave Marimba(double freq, double len);

}  // namespace gen
