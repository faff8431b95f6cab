/*
 * Implements the stream helpers declared in core/file.h. WritePieces and ReadPieces lay a byte
 * string out as length-byte pieces and read it back, cutting at a NUL byte or at a byte limit
 * while still consuming every piece. The chunked functions convert between UTF-8 and Windows-1252
 * and turn a field size into that limit. The numeric helpers put the least significant byte first,
 * and floats travel as their 32-bit pattern.
 */
#include "core/file.h"

#include <cstring>

#include "platform/codec.h"

namespace {

constexpr int FullPiece = 255;

// Writes bytes already in the file's code page as pieces.
void WritePieces(TStream& s, const std::string& bytes) {
    size_t pos = 0;
    // Full pieces go out while at least 255 bytes remain: 300 bytes give one piece of 255 and then
    // one of 45, 302 bytes in all.
    for (; bytes.size() - pos >= FullPiece; pos += FullPiece) {
        WriteU8(s, FullPiece);
        s.WriteBuffer(bytes.data() + pos, FullPiece);
    }
    // The closing piece is always written, even when it is empty, so a reader stops at the first
    // length below 255; exactly 255 bytes end with a zero-length piece.
    const size_t last = bytes.size() - pos;
    WriteU8(s, static_cast<uint8_t>(last));
    if (last) s.WriteBuffer(bytes.data() + pos, static_cast<int>(last));
}

// Reads all pieces of one string; keeps at most 'keep' bytes (keep < 0: all),
// and nothing from a NUL byte on.
std::string ReadPieces(TStream& s, long long keep) {
    std::string bytes;
    bool ended = false;
    char piece[FullPiece];
    int n;
    do {
        n = ReadU8(s);
        // The whole piece is read even once the text has ended, so the stream is left just past
        // the string.
        s.ReadBuffer(piece, n);
        if (ended) continue;
        size_t take = static_cast<size_t>(n);
        if (const void* nul = std::memchr(piece, 0, take)) {
            take = static_cast<size_t>(static_cast<const char*>(nul) - piece);
            ended = true;
        }
        if (keep >= 0) {
            // room cannot underflow, because bytes never grows past keep: once take reaches room,
            // ended is set. With keep 19 and a first piece of 255 bytes, 19 are kept and every
            // later piece is skipped.
            const size_t room = static_cast<size_t>(keep) - bytes.size();
            if (take >= room) {
                take = room;
                ended = true;
            }
        }
        bytes.append(piece, take);
    } while (n == FullPiece);
    return bytes;
}

}  // namespace

namespace chunked {

namespace {

// The bytes a field of size bytes keeps of a text.
std::string FieldBytes(const AnsiString& text, int size) {
    std::string bytes = Utf8ToWin1252(text);
    // Cutting at strlen ends the text at its first NUL, as the reader does.
    bytes.resize(std::strlen(bytes.c_str()));  // the text ends at a NUL, as in a character field
    // size counts the terminator: with size 20, a text of 20 or more bytes keeps 19, and a shorter
    // one is kept whole; size 0 keeps nothing and size < 0 keeps everything.
    if (size >= 0 && static_cast<size_t>(size) <= bytes.size()) bytes.resize(size > 0 ? size - 1 : 0);
    return bytes;
}

}  // namespace

void WriteString(TStream& s, const AnsiString& text, int size) { WritePieces(s, FieldBytes(text, size)); }

void WriteAnsiString(TStream& s, const AnsiString& text, int maximum) {
    // A maximum of characters becomes a field of maximum + 1 bytes, so maximum 10 keeps 10 bytes;
    // any negative maximum becomes -1, no limit.
    WriteString(s, text, maximum < 0 ? -1 : maximum + 1);
}

AnsiString ReadString(TStream& s, int size) {
    // The same mapping as FieldBytes: size 20 keeps 19 bytes, size 0 keeps none but still consumes
    // the pieces, and size < 0 keeps all.
    return Win1252ToUtf8(ReadPieces(s, size < 0 ? -1 : size > 0 ? size - 1 : 0));
}

AnsiString ReadAnsiString(TStream& s, int maximum) { return ReadString(s, maximum < 0 ? -1 : maximum + 1); }

// Passes the text through the same cut and code page as a write followed by a read, so a key
// compares equal to what the file holds.
AnsiString AsStored(const AnsiString& text, int size) { return Win1252ToUtf8(FieldBytes(text, size)); }

}  // namespace chunked

namespace {

template <typename T>
void WriteLE(TStream& s, T v) {
    uint8_t b[sizeof(T)];
    // Byte i holds bits 8i to 8i+7: 0x01020304 is written as 04 03 02 01.
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
    s.WriteBuffer(b, sizeof(T));
}

template <typename T>
T ReadLE(TStream& s) {
    uint8_t b[sizeof(T)];
    s.ReadBuffer(b, sizeof(T));
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<uint64_t>(b[i]) << (8 * i);
    return static_cast<T>(v);
}

}  // namespace

// A signed value goes out as its unsigned bit pattern, so -1 becomes FF FF FF FF; ReadI32 casts it
// back.
void WriteI32(TStream& s, int32_t v) { WriteLE<uint32_t>(s, static_cast<uint32_t>(v)); }
void WriteU32(TStream& s, uint32_t v) { WriteLE<uint32_t>(s, v); }
void WriteI16(TStream& s, int16_t v) { WriteLE<uint16_t>(s, static_cast<uint16_t>(v)); }
void WriteU8(TStream& s, uint8_t v) { s.WriteBuffer(&v, 1); }

void WriteF32(TStream& s, float v) {
    uint32_t bits;
    // memcpy carries the float's exact bit pattern into the integer.
    std::memcpy(&bits, &v, sizeof bits);
    WriteLE<uint32_t>(s, bits);
}

int32_t ReadI32(TStream& s) { return static_cast<int32_t>(ReadLE<uint32_t>(s)); }
uint32_t ReadU32(TStream& s) { return ReadLE<uint32_t>(s); }
int16_t ReadI16(TStream& s) { return static_cast<int16_t>(ReadLE<uint16_t>(s)); }

uint8_t ReadU8(TStream& s) {
    uint8_t v;
    s.ReadBuffer(&v, 1);
    return v;
}

int8_t ReadI8(TStream& s) { return static_cast<int8_t>(ReadU8(s)); }

float ReadF32(TStream& s) {
    const uint32_t bits = ReadLE<uint32_t>(s);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

AnsiString ReadRawText(TStream& s, int width) {
    // All width bytes are read even when the text ends earlier, so the stream moves past the whole
    // array.
    std::string raw(static_cast<size_t>(width), '\0');
    s.ReadBuffer(raw.data(), width);
    raw.resize(std::strlen(raw.c_str()));
    return Win1252ToUtf8(raw);
}

void SkipBytes(TStream& s, int64_t n) {
    // Checked before the seek: a negative count, or one past the end of the stream, raises instead
    // of moving the position.
    if (n < 0 || n > s.Size() - s.Position()) throw EReadError("the stream ends early");
    s.Seek(n, soFromCurrent);
}

bool TryReadI32(TStream& s, int32_t& value) {
    uint8_t b[4];
    // Read, unlike ReadBuffer, reports a short count instead of raising, which lets a list that
    // ends with the file stop cleanly.
    if (s.Read(b, 4) < 4) return false;
    value = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                 uint32_t(b[3]) << 24);
    return true;
}
