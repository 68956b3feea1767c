#pragma once
// Zip archives written byte by byte, so tests can make every kind of archive
// a stranger might send: odd names, symbolic links, lying sizes, bad CRCs.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

struct ZipEntrySpec {
    std::string name;  // as stored, bytes
    std::string data;
    // Appended to data: this many zero bytes (a zip bomb's payload).
    uint64_t zeros = 0;
    bool deflate = false;
    bool utf8Name = false;
    // Made on Unix with this file mode (type bits included), else on DOS.
    uint32_t unixMode = 0;
    // The uncompressed size the headers claim; -1 for the true one.
    int64_t declaredSize = -1;
    bool badCrc = false;
};

inline void PutLe(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

struct ZipPayload {
    std::string stored;
    uint32_t crc = 0;
    uint64_t size = 0;
};

inline ZipPayload MakePayload(const ZipEntrySpec& spec) {
    ZipPayload payload;
    payload.size = spec.data.size() + spec.zeros;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(spec.data.data()), static_cast<uInt>(spec.data.size()));
    const std::string zeros(1 << 20, '\0');
    for (uint64_t left = spec.zeros; left > 0;) {
        const uInt chunk = static_cast<uInt>(left < zeros.size() ? left : zeros.size());
        crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), chunk);
        left -= chunk;
    }
    payload.crc = static_cast<uint32_t>(crc) ^ (spec.badCrc ? 0x5A5A5A5Au : 0u);
    if (!spec.deflate) {
        payload.stored = spec.data + std::string(static_cast<size_t>(spec.zeros), '\0');
        return payload;
    }
    z_stream z{};
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(64 * 1024, '\0');
    const auto pump = [&](const std::string& in, size_t length, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(length);
        do {
            z.next_out = reinterpret_cast<Bytef*>(&out[0]);
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            payload.stored.append(out.data(), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    };
    pump(spec.data, spec.data.size(), Z_NO_FLUSH);
    for (uint64_t left = spec.zeros; left > 0;) {
        const size_t chunk = static_cast<size_t>(left < zeros.size() ? left : zeros.size());
        pump(zeros, chunk, Z_NO_FLUSH);
        left -= chunk;
    }
    pump(std::string(), 0, Z_FINISH);
    deflateEnd(&z);
    return payload;
}

// The header fields both the local and the central header carry, from the
// version needed on.
inline std::string CommonHeader(const ZipEntrySpec& spec, const ZipPayload& payload) {
    std::string out;
    const uint64_t size = spec.declaredSize >= 0 ? static_cast<uint64_t>(spec.declaredSize) : payload.size;
    PutLe(out, 20, 2);
    PutLe(out, spec.utf8Name ? 0x800 : 0, 2);
    PutLe(out, spec.deflate ? 8 : 0, 2);
    PutLe(out, 0x6000, 2);  // 12:00
    PutLe(out, 0x5A21, 2);  // 2025-01-01
    PutLe(out, payload.crc, 4);
    PutLe(out, payload.stored.size(), 4);
    PutLe(out, size, 4);
    PutLe(out, spec.name.size(), 2);
    PutLe(out, 0, 2);
    return out;
}

inline std::string BuildZip(const std::vector<ZipEntrySpec>& entries) {
    std::string zip;
    std::string central;
    for (const ZipEntrySpec& spec : entries) {
        const ZipPayload payload = MakePayload(spec);
        const uint64_t offset = zip.size();
        PutLe(zip, 0x04034b50, 4);
        zip += CommonHeader(spec, payload) + spec.name + payload.stored;
        PutLe(central, 0x02014b50, 4);
        PutLe(central, spec.unixMode ? (3 << 8 | 20) : 20, 2);
        central += CommonHeader(spec, payload);
        PutLe(central, 0, 2);  // comment
        PutLe(central, 0, 2);  // disk
        PutLe(central, 0, 2);  // internal attributes
        PutLe(central, static_cast<uint64_t>(spec.unixMode) << 16 | (spec.name.back() == '/' ? 0x10 : 0), 4);
        PutLe(central, offset, 4);
        central += spec.name;
    }
    const uint64_t centralOffset = zip.size();
    zip += central;
    PutLe(zip, 0x06054b50, 4);
    PutLe(zip, 0, 2);
    PutLe(zip, 0, 2);
    PutLe(zip, entries.size(), 2);
    PutLe(zip, entries.size(), 2);
    PutLe(zip, central.size(), 4);
    PutLe(zip, centralOffset, 4);
    PutLe(zip, 0, 2);
    return zip;
}
