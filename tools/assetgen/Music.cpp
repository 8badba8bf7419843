// The three music tracks: calm underwater themes, each with its own key, tempo, progression and
// lead voice, composed from a seeded phrase generator and rendered in stereo to Ogg Vorbis. Each
// ends on a cadence and a fade, since the game starts another track when one ends.
#include "Synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>

namespace gen {
namespace {

// Equal temperament anchored at note 69 = 440 Hz: every 12 steps double the frequency, so note 57
// gives 220 Hz.
double Midi(double n) {
    return 440.0 * std::pow(2.0, (n - 69) / 12.0);
}

enum Lead { LeadBell, LeadFlute, LeadMarimba };

struct TrackSpec {
    const char* path;
    int root;                // MIDI note of the tonic
    std::vector<int> scale;  // semitone steps of the mode
    double bpm;
    // Both the accompaniment and the melody index this by absolute bar number modulo its length.
    // Render replays melody phrases 16 bars later, so the length should divide 16 for the replayed
    // notes to meet the same chords again; the present tracks use 8.
    std::vector<int> chords;  // scale degrees (0-based), one chord per bar, looping
    Lead lead;
    bool percussion;
    double echo;
    uint64_t seed;
};

// Growing left and right mix buffers that every voice is summed into, with positions in seconds.
struct Stereo {
    Wave l, r;
    void Add(const Wave& w, double at, double gain, double pan) {  // pan -1 .. 1
        // Equal-power panning: the squares of the two gains add up to gain squared, so a voice
        // keeps its loudness as it moves. In the centre each side gets about 0.707 of the gain.
        double gl = gain * std::sqrt(0.5 * (1 - pan)), gr = gain * std::sqrt(0.5 * (1 + pan));
        MixInto(l, w, at, gl);
        MixInto(r, w, at, gr);
    }
};

// Turns a scale degree of any sign into a MIDI note, wrapping by octaves. The negative branch
// rounds the octave down rather than towards zero, so that d stays in 0..n-1. With 7 steps, degree
// -1 gives octave -1 and d = 6, the seventh step just below the tonic; degree 7 gives the tonic an
// octave up.
int ScaleNote(const TrackSpec& t, int degree) {
    int n = int(t.scale.size());
    int oct = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
    int d = degree - oct * n;
    return t.root + 12 * oct + t.scale[size_t(d)];
}

// Two saws detuned by 0.35% either way beat slowly against each other, over a triangle an octave
// below. The low-pass cutoff sweeps between 400 and 1000 Hz times bright, and is recomputed only
// every 64 samples to save work.
Wave Pad(double freq, double len, double bright) {
    Wave w(size_t(Samples(len)));
    Biquad lp(Biquad::Low, 900 * bright, 0.7);
    double p1 = 0, p2 = 0, p3 = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = double(i) / kRate;
        if (i % 64 == 0)
            lp.Set(700 * bright + 300 * bright * std::sin(2 * kPi * 0.15 * t), 0.7);
        p1 += freq * 1.0035 / kRate;
        p2 += freq * 0.9965 / kRate;
        p3 += freq * 0.5 / kRate;
        double v = 0.35 * SawAt(p1) + 0.35 * SawAt(p2) + 0.3 * TriAt(p3);
        w[i] = float(lp.Run(float(v)) * ASR(t, 0.9, 1.2, len));
    }
    return w;
}

// A sine with two weak harmonics, plus noise band-passed around the second harmonic for breath.
// Draws one random number per sample, so the note's length decides how far it advances the
// caller's rng.
Wave Flute(double freq, double len, Rng& rng) {
    Wave w(size_t(Samples(len)));
    Biquad bp(Biquad::Band, freq * 2, 3);
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = double(i) / kRate;
        // Vibrato of 0.6% at 5 Hz that grows in over the first 0.4 s, so the note starts steady in
        // pitch.
        double vib = 1 + 0.006 * std::sin(2 * kPi * 5 * t) * std::min(1.0, t / 0.4);
        ph += freq * vib / kRate;
        double v = SineAt(ph) + 0.18 * SineAt(2 * ph) + 0.05 * SineAt(3 * ph) +
                   0.08 * bp.Run(float(rng.Range(-1, 1)));
        // The 0.25 s limit drops to 40% of the length for notes shorter than 0.625 s, so short
        // notes are not swallowed by their envelope.
        w[i] = float(v * ASR(t, 0.07, std::min(0.25, len * 0.4), len));
    }
    return w;
}

Wave Bass(double freq, double len) {
    Wave w(size_t(Samples(len)));
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = double(i) / kRate;
        ph += freq / kRate;
        w[i] = float((SineAt(ph) + 0.25 * TriAt(2 * ph)) * ASR(t, 0.02, 0.2, len) *
                     (0.75 + 0.25 * std::exp(-t * 3)));
    }
    return w;
}

Wave Shaker(Rng& rng, double accent) {
    return NoiseBurst(rng, 0.06, Biquad::High, 6000, 7000, 0.7, 0.002, 0.015 + 0.01 * accent);
}

// A sine whose pitch falls quickly from 105 Hz towards 45 Hz. The phase is accumulated sample by
// sample, which keeps the wave continuous while the frequency changes.
Wave SoftKick() {
    Wave w(size_t(Samples(0.3)));
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = double(i) / kRate;
        ph += (45 + 60 * std::exp(-t * 25)) / kRate;
        w[i] = float(SineAt(ph) * AD(t, 0.003, 0.09));
    }
    return w;
}

// One melodic phrase of four bars: rhythm cells, chord tones on strong beats, steps between.
struct Note {
    // Both are in beats, and beat counts from the start of the track, not of the phrase.
    double beat, len;
    int degree;
};

// Each bar picks a rhythm cell, then walks the line note by note from startDegree, keeping degrees
// within 1..11. Passing the last degree of one phrase as the start of the next joins them
// smoothly. The result depends on the order of the rng draws, so adding or removing a draw changes
// every later note.
std::vector<Note> Phrase(Rng& rng, const TrackSpec& t, int firstBar, bool cadence, int startDegree) {
    // Each cell must add up to 4 beats, or notes would spill into the next bar or leave a gap.
    static const std::vector<std::vector<double>> cells = {{2, 1, 1},    {1, 1, 2}, {1.5, 0.5, 2},   {3, 1},
                                                           {1, 1, 1, 1}, {2, 2},    {0.5, 0.5, 1, 2}};
    std::vector<Note> notes;
    int deg = startDegree;
    for (int b = 0; b < 4; ++b) {
        int bar = firstBar + b;
        int chord = t.chords[size_t(bar) % t.chords.size()];
        int dir = b < 2 ? 1 : -1;  // an arch: up through the first half, down to the end
        bool last = b == 3;
        // Drawn for the last bar too, although it is replaced there; skipping the draw would shift
        // the random sequence and change the tunes.
        std::vector<double> cell = cells[size_t(rng.Int(0, int(cells.size()) - 1))];
        if (last)
            cell = cadence ? std::vector<double>{4}
                           : (rng.Uniform() < 0.5 ? std::vector<double>{3, 1} : std::vector<double>{4});
        double beat = 0;
        for (size_t k = 0; k < cell.size(); ++k) {
            // Exact comparison works because all lengths are multiples of a half, which doubles
            // hold without rounding.
            bool strong = beat == 0 || beat == 2;
            if (strong) {
                // A chord tone of the bar near the line's direction; repeating the note is the
                // last choice.
                int best = deg;
                double bestScore = 1e9;
                for (int o = -1; o <= 2; ++o)
                    for (int c : {0, 2, 4}) {
                        int cand = chord + c + 7 * o;
                        if (cand < 1 || cand > 11)
                            continue;
                        // Lowest score wins: distance from a point two steps ahead, plus penalties
                        // for repeating and for leaps over 4 degrees, plus a little chance. With
                        // chord 0, deg 4 and dir 1 the target is 6: degree 7 scores 1, 9 scores 3,
                        // 2 scores 4 and 4 scores 4.5, so 7 wins whatever the jitter. A seven-step
                        // chord has at least one tone in 1..11, so best is always set.
                        double score = std::abs(cand - (deg + 2 * dir)) + (cand == deg ? 2.5 : 0) +
                                       (std::abs(cand - deg) > 4 ? 4 : 0) + rng.Uniform() * 0.9;
                        if (score < bestScore)
                            best = cand, bestScore = score;
                    }
                deg = best;
            } else {
                // Weak beats move one or sometimes two degrees, and about three times in ten
                // against the arch. At the edge of the range the clamp may repeat the note.
                int step = rng.Uniform() < 0.8 ? 1 : 2;
                if (rng.Uniform() < 0.3)
                    step = -step;
                deg = std::clamp(deg + step * dir, 1, 11);
            }
            if (last && cadence && k == 0)
                deg = 7;  // the tonic an octave up
            notes.push_back({bar * 4.0 + beat, cell[k], deg});
            beat += cell[k];
        }
    }
    return notes;
}

// Sums accompaniment, melody and sea bed into one stereo mix, then adds echo, fades, trims and
// normalises. The steps after the mixing must stay in this order: the echo adds to the level and
// the fade alters it, so the peak is measured last.
void Render(const TrackSpec& t, Wave& outL, Wave& outR) {
    Rng rng(t.seed);
    const double beat = 60.0 / t.bpm, bar = beat * 4;
    // Form: intro 4 bars, A 8, B 8, A' 8, B' 4 + cadence 4, outro 2 bars of the tonic.
    const int bodyBars = 36, totalBars = bodyBars + 2;
    Stereo mix;
    // Pads and bass.
    for (int b = 0; b < totalBars; ++b) {
        int chord = b >= bodyBars - 1 ? 0 : t.chords[size_t(b) % t.chords.size()];
        if (b == bodyBars - 2)
            chord = 4;  // dominant before the final tonic
        // Pads overlap the next bar by 0.8 s so chords blend into each other. The one at bar 36 is
        // held for 2.5 bars and carries the whole outro, which is why the loop stops after it.
        double len = b >= bodyBars ? bar * 2.5 : bar + 0.8;
        if (b > bodyBars)
            break;
        for (int c : {0, 2, 4}) {
            double f = Midi(ScaleNote(t, chord + c) - 12);
            double pan = c == 0 ? 0 : (c == 2 ? -0.5 : 0.5);
            mix.Add(Pad(f, len, t.lead == LeadFlute ? 0.8 : 1.1), b * bar, 0.16, pan);
        }
        double bf = Midi(ScaleNote(t, chord) - 24);
        if (b >= 2) {
            mix.Add(Bass(bf, beat * 1.8), b * bar, 0.32, 0);
            if (b < bodyBars)
                mix.Add(Bass(Midi(ScaleNote(t, chord + 4) - 24), beat * 1.6), b * bar + beat * 2, 0.24, 0);
        }
        // Gentle arpeggio figure in the accompaniment.
        if (b >= 4 && b < bodyBars) {
            for (int k = 0; k < 4; ++k) {
                // Root, third, fifth, then the third again, each placed half a beat late so that
                // it falls between the beats.
                int deg = chord + (k == 3 ? 2 : k * 2);
                double f = Midi(ScaleNote(t, deg));
                // The accompaniment takes the other instrument when the lead is a marimba, so the
                // two stay distinct.
                Wave n = t.lead == LeadMarimba ? Bell(f, beat * 2, 0.4) : Marimba(f, beat * 1.5);
                mix.Add(n, b * bar + k * beat + beat * 0.5, 0.07, k % 2 ? 0.4 : -0.4);
            }
        }
        if (t.percussion && b >= 4 && b < bodyBars) {
            for (int k = 0; k < 8; ++k)
                mix.Add(Shaker(rng, k % 2 ? 0 : 1), b * bar + k * beat / 2, k % 2 ? 0.035 : 0.06, 0.3);
            mix.Add(SoftKick(), b * bar, 0.3, 0);
            mix.Add(SoftKick(), b * bar + beat * 2.5, 0.18, 0);
        }
    }
    // Melody: A (bars 4..11), B (12..19), A again (20..27), B' (28..31), cadence (32..35).
    Rng mel(t.seed * 31 + 7);
    std::vector<Note> a1 = Phrase(mel, t, 4, false, 4), a2 = Phrase(mel, t, 8, false, a1.back().degree);
    std::vector<Note> b1 = Phrase(mel, t, 12, false, 6), b2 = Phrase(mel, t, 16, false, b1.back().degree);
    std::vector<Note> melody;
    // Copies a phrase into the melody, moved by whole bars and by scale degrees. With a transpose
    // of 2, degree 9 becomes 11 and stays, while 10 becomes 12 and folds down to 5.
    auto append = [&](const std::vector<Note>& src, int shiftBars, int transpose) {
        for (Note n : src) {
            n.beat += shiftBars * 4;
            n.degree += transpose;
            if (n.degree > 11)
                n.degree -= 7;  // keep the lead out of the shrill octave
            melody.push_back(n);
        }
    };
    append(a1, 0, 0);
    append(a2, 0, 0);
    append(b1, 0, 0);
    append(b2, 0, 0);
    append(a1, 16, 0);
    append(a2, 16, 0);
    append(b1, 16, 2);
    std::vector<Note> cad = Phrase(mel, t, 32, true, melody.back().degree);
    append(cad, 0, 0);
    for (const Note& n : melody) {
        // The lead sounds an octave above the accompaniment's arpeggio register.
        double f = Midi(ScaleNote(t, n.degree) + 12);
        double len = n.len * beat;
        double at = n.beat * beat;
        double pan = 0.15 * std::sin(n.beat * 0.3);
        if (t.lead == LeadFlute)
            mix.Add(Flute(f, len * 1.05, rng), at, 0.22, pan);
        else if (t.lead == LeadMarimba)
            mix.Add(Marimba(f, std::max(len, 0.8)), at, 0.3, pan);
        else
            mix.Add(Bell(f, std::max(len * 1.5, 1.2), 0.7), at, 0.24, pan);
    }
    // A low sea bed under everything: filtered noise swelling slowly, different on each side.
    for (int side = 0; side < 2; ++side) {
        Wave bed(size_t(Samples((bodyBars + 2) * bar)));
        Biquad lp(Biquad::Low, 320, 0.6);
        // Separate seeds and a swell offset of 0.37 of a cycle keep the two sides from moving
        // together. The swell runs between 0.1 and 1.0 about every 17 s, and the bed fades in over
        // the first 4 s.
        Rng nr(t.seed * 7 + uint64_t(side));
        double ph = side * 0.37;
        for (size_t i = 0; i < bed.size(); ++i) {
            ph += 0.06 / kRate;
            double swell = 0.55 + 0.45 * std::sin(2 * kPi * ph);
            bed[i] = float(lp.Run(float(nr.Range(-1, 1))) * swell * std::min(1.0, double(i) / Samples(4.0)));
        }
        MixInto(side ? mix.r : mix.l, bed, 0, 0.22);
    }
    // Stereo echo, a little crossed.
    Echo(mix.l, beat * 0.75, 0.35, t.echo);
    // The extra 11 ms on the right keeps the two echoes from landing together in the centre.
    Echo(mix.r, beat * 0.75 + 0.011, 0.35, t.echo);
    // Bring both sides to one length, since the loops below and EncodeOgg index them together.
    size_t n = std::max(mix.l.size(), mix.r.size());
    mix.l.resize(n, 0.f);
    mix.r.resize(n, 0.f);
    // Fade the last bar and a half so the ending is clean.
    double end = (bodyBars + 2.2) * bar;
    size_t endS = std::min(n, size_t(Samples(end)));
    size_t fadeS = size_t(Samples(bar * 1.5));
    for (size_t i = 0; i < n; ++i) {
        // Written as i + fadeS > endS because these are unsigned: endS - fadeS could wrap on a
        // short mix. At 80 bpm a bar is 3 s, so the gain falls from 1 at 110.1 s to 0 at 114.6 s.
        double g = i >= endS ? 0 : (i + fadeS > endS ? double(endS - i) / fadeS : 1);
        mix.l[i] *= float(g);
        mix.r[i] *= float(g);
    }
    mix.l.resize(endS);
    mix.r.resize(endS);
    float peak = 0;
    for (size_t i = 0; i < endS; ++i)
        peak = std::max({peak, std::fabs(mix.l[i]), std::fabs(mix.r[i])});
    // Brings the loudest sample of either side to -3 dB, about 0.708. One gain for both sides
    // preserves the stereo balance, and a silent mix is left alone to avoid dividing by zero.
    float g = peak > 0 ? float(std::pow(10.0, -3.0 / 20) / peak) : 1.f;
    for (size_t i = 0; i < endS; ++i) {
        mix.l[i] *= g;
        mix.r[i] *= g;
    }
    outL.swap(mix.l);
    outR.swap(mix.r);
}

// Encodes two float channels as a variable-bitrate Ogg Vorbis stream held in memory. The length
// comes from l, so r must be at least as long. Returns an empty string if the encoder rejects the
// settings.
std::string EncodeOgg(const Wave& l, const Wave& r, uint32_t serial) {
    std::string out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, kRate, 0.1f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "Brinehollow");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, int(serial));
    ogg_packet h0, h1, h2;
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_page og;
    // Must run after each page is produced and before the next is requested, as og only points
    // into the stream's own buffers.
    auto page = [&] {
        out.append(reinterpret_cast<const char*>(og.header), size_t(og.header_len));
        out.append(reinterpret_cast<const char*>(og.body), size_t(og.body_len));
    };
    // Flushing forces the three header packets out at once, so the audio starts on a fresh page as
    // the Vorbis mapping requires.
    while (ogg_stream_flush(&os, &og))
        page();
    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        size_t n = std::min(chunk, l.size() - pos);
        if (n == 0) {
            // Writing zero samples tells the encoder that the input has ended; it then marks the
            // last packet, and the page carrying that mark ends the outer loop.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            std::memcpy(buf[0], l.data() + pos, n * sizeof(float));
            std::memcpy(buf[1], r.data() + pos, n * sizeof(float));
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        // One chunk may complete no block or several, so each stage is drained before more samples
        // go in: blocks to packets, packets to pages.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    page();
                    if (ogg_page_eos(&og))
                        eos = true;
                }
            }
        }
    }
    // Torn down in reverse order of setup; vorbis_info goes last because the encoder state refers
    // to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// Phrase counts on seven steps per mode: it uses 7 as the octave. Dorian differs from minor only
// in its raised sixth, 9 instead of 8.
const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11}, kMinor = {0, 2, 3, 5, 7, 8, 10},
                       kDorian = {0, 2, 3, 5, 7, 9, 10};

}  // namespace

void AddMusicJobs(JobList& jobs) {
    const TrackSpec tracks[3] = {
        // Open water: bright and calm, bells over soft pads.
        {"Music/track1_low.ogg", 62, kMajor, 80, {0, 5, 3, 4, 0, 3, 1, 4}, LeadBell, false, 0.3, 101},
        // The deep and the ice: a minor mode, slow, a breathy flute and long echoes.
        {"Music/track2_low.ogg", 57, kMinor, 70, {0, 5, 2, 6, 0, 3, 5, 4}, LeadFlute, false, 0.42, 202},
        // The warm reef: a lilting dorian tune on marimba with a light shaker.
        {"Music/track3_low.ogg", 65, kDorian, 88, {0, 3, 0, 6, 2, 3, 4, 4}, LeadMarimba, true, 0.25, 303},
    };
    for (int i = 0; i < 3; ++i) {
        TrackSpec t = tracks[i];
        // The spec is captured by value because the tracks array is gone once this function
        // returns, while the jobs run later.
        jobs.push_back([t, i](Output& out) {
            Wave l, r;
            Render(t, l, r);
            // Adding the index gives each track its own stream serial number.
            out.WriteBytes(t.path, EncodeOgg(l, r, 0x42524e00u + uint32_t(i)));
        });
    }
}

}  // namespace gen
