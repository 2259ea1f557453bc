// Writes the app's reminder sound, a short two-note chime, as a WAV file (16-bit mono PCM) at the
// path given as the only argument. The build runs it, so the sound is made here, not taken from
// anywhere.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 22050;

void put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::vector<char>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// One note: a sine with a short attack and an exponential decay.
void note(std::vector<std::int16_t>& samples, double hz, double seconds) {
    const int count = static_cast<int>(seconds * kRate);
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double attack = std::min(1.0, t / 0.005);
        const double decay = std::exp(-t * 9.0);
        const double wave = std::sin(2 * std::numbers::pi * hz * t) +
                            0.25 * std::sin(2 * std::numbers::pi * 2 * hz * t);
        samples.push_back(static_cast<std::int16_t>(wave / 1.25 * attack * decay * 0.6 * 32767));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_tone <output.wav>\n");
        return 2;
    }
    std::vector<std::int16_t> samples;
    note(samples, 880.0, 0.14);
    note(samples, 1318.5, 0.30);

    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<char> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    put32(out, kRate * 2);  // bytes per second
    put16(out, 2);          // bytes per frame
    put16(out, 16);         // bits per sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    for (auto s : samples) put16(out, static_cast<std::uint16_t>(s));

    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return file.good() ? 0 : 1;
}
