/*
 * Turns a music module held in memory into the bytes of an XM file. One growing buffer takes the
 * header with its order table, then the packed patterns, then the instruments with their samples,
 * the order in which the format is read back. Multi-byte numbers go in low byte first. Write saves
 * that buffer to disk, while Duration works from the module alone.
 */
#include "music/XmWriter.h"

#include <cstdio>
#include <cstring>

namespace xm {
namespace {

struct Bytes {
    std::vector<uint8_t> out;
    void U8(unsigned v) { out.push_back(uint8_t(v)); }
    void U16(unsigned v) { U8(v & 0xff); U8((v >> 8) & 0xff); }
    void U32(uint32_t v) { U16(v & 0xffff); U16(v >> 16); }
    // Fills exactly width bytes: a longer string is cut with no terminator, a shorter one padded,
    // so later fields keep their offsets.
    void Text(const std::string& s, size_t width, char pad = '\0')
    {
        for (size_t i = 0; i < width; ++i) out.push_back(uint8_t(i < s.size() ? s[i] : pad));
    }
    void Zeros(size_t n) { out.insert(out.end(), n, 0); }
};

// Packed cells: a lead byte with the high bit set says which of the five fields follow, so
// empty cells take one byte.
void PackPattern(Bytes& b, const Pattern& p, int channels)
{
    // Packed apart first, because the pattern header must state the data size before the data.
    Bytes data;
    for (int row = 0; row < p.rows; ++row) {
        for (int ch = 0; ch < channels; ++ch) {
            const Cell& c = p.cells[size_t(row) * channels + ch];
            // A note and a volume give 1 | 4 = 5, so lead byte 0x85 and two more bytes. Effect 0
            // with a nonzero param still survives through bit 16.
            const unsigned mask = (c.note ? 1u : 0u) | (c.instrument ? 2u : 0u) | (c.volume ? 4u : 0u) |
                                  (c.effect ? 8u : 0u) | (c.param ? 16u : 0u);
            data.U8(0x80 | mask);
            if (c.note) data.U8(c.note);
            if (c.instrument) data.U8(c.instrument);
            if (c.volume) data.U8(c.volume);
            if (c.effect) data.U8(c.effect);
            if (c.param) data.U8(c.param);
        }
    }
    b.U32(9);        // pattern header length
    b.U8(0);         // packing type
    b.U16(p.rows);
    b.U16(unsigned(data.out.size()));
    b.out.insert(b.out.end(), data.out.begin(), data.out.end());
}

void WriteInstrument(Bytes& b, const Instrument& in)
{
    const size_t start = b.out.size();
    b.U32(263);   // instrument header size, as FastTracker 2 writes it
    b.Text(in.name, 22);
    b.U8(0);
    b.U16(1);     // one sample
    b.U32(40);    // sample header size
    b.Zeros(96);  // every note plays sample 0

    for (size_t i = 0; i < 12; ++i) {
        const EnvelopePoint p = i < in.volumeEnvelope.size() ? in.volumeEnvelope[i] : EnvelopePoint{0, 0};
        b.U16(p.tick);
        b.U16(p.value);
    }
    b.Zeros(48);  // no panning envelope
    b.U8(unsigned(in.volumeEnvelope.size()));
    b.U8(0);
    b.U8(in.sustainPoint >= 0 ? unsigned(in.sustainPoint) : 0);
    b.U8(0);      // volume loop start and end
    b.U8(0);
    b.Zeros(3);   // panning sustain and loop
    unsigned volumeType = 0;
    if (!in.volumeEnvelope.empty()) volumeType |= 1;
    if (!in.volumeEnvelope.empty() && in.sustainPoint >= 0) volumeType |= 2;
    b.U8(volumeType);
    b.U8(0);
    b.U8(in.vibratoType);
    b.U8(in.vibratoSweep);
    b.U8(in.vibratoDepth);
    b.U8(in.vibratoRate);
    b.U16(in.fadeout);
    // The fields above come to 241 bytes, so 22 zeros follow. Past 263 this unsigned subtraction
    // would wrap.
    b.Zeros(263 - (b.out.size() - start));

    // Lengths and loop points count bytes; the sample is 16-bit.
    const uint32_t frames = uint32_t(in.data.size());
    b.U32(frames * 2);
    b.U32(in.loopLength ? in.loopStart * 2 : 0);
    b.U32(in.loopLength * 2);
    b.U8(in.volume);
    b.U8(uint8_t(in.finetune));
    b.U8((in.loopLength ? 1u : 0u) | 0x10u);
    b.U8(in.panning);
    b.U8(uint8_t(in.relativeNote));
    b.U8(0);
    b.Text(in.name, 22);

    int16_t previous = 0;
    for (int16_t s : in.data) {
        // Differences may wrap: from -30000 to 30000 is 60000, stored as -5536, and 16-bit
        // addition on loading restores 30000.
        b.U16(uint16_t(int16_t(s - previous)));
        previous = s;
    }
}

}  // namespace

std::vector<uint8_t> Encode(const Module& m)
{
    Bytes b;
    b.Text("Extended Module: ", 17);
    b.Text(m.name, 20);
    b.U8(0x1a);
    b.Text("Kaldrex assetgen", 20, ' ');
    b.U16(0x0104);
    // 4 bytes for this field, 16 for eight 16-bit values, 256 for the order table.
    b.U32(276);   // header size from this field on
    b.U16(unsigned(m.orders.size()));
    b.U16(unsigned(m.restart));
    b.U16(unsigned(m.channels));
    b.U16(unsigned(m.patterns.size()));
    b.U16(unsigned(m.instruments.size()));
    b.U16(1);     // linear frequency table
    b.U16(unsigned(m.tempo));
    b.U16(unsigned(m.bpm));
    for (size_t i = 0; i < 256; ++i) b.U8(i < m.orders.size() ? m.orders[i] : 0);

    for (const Pattern& p : m.patterns) PackPattern(b, p, m.channels);
    for (const Instrument& in : m.instruments) WriteInstrument(b, in);
    return b.out;
}

bool Write(const Module& module, const std::string& path)
{
    const std::vector<uint8_t> bytes = Encode(module);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs whatever fwrite returned, and its result counts because buffered bytes may fail
    // only then.
    return std::fclose(f) == 0 && ok;
}

double Duration(const Module& m)
{
    double rows = 0;
    for (uint8_t o : m.orders) rows += m.patterns[o].rows;
    // A tick lasts 2.5 / bpm seconds: 64 rows at 6 ticks and 125 bpm take 7.68 seconds.
    return rows * m.tempo * 2.5 / m.bpm;
}

}  // namespace xm
