#pragma once

// The one place that reads and writes the 36-byte MC7 header (`S7BSTKopf`)
// of an S7 block image: the block object, the block transfers, the ".PG"
// system-data files and the STEP 7 project folder, import and export take
// its fields by name from here. The record keeps the PLC's byte order; its
// 16- and 32-bit fields are read and set with value() and set().

#include "common/SharedTypes.h"

#include "platform/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace tarlon {

constexpr size_t kMc7HeaderSize = sizeof(S7BSTKopf);
constexpr uint8_t kMc7Signature = 0x70; // "pp": bytes 0 and 1 of every MC7 image

// True when the image begins with the MC7 signature 0x70 0x70.
inline bool HasMc7Signature(std::span<const uint8_t> image)
{
    return image.size() >= 2 && image[0] == kMc7Signature && image[1] == kMc7Signature;
}

// The header at the start of an image, or nothing when the image is shorter
// than a header. The signature is not checked.
inline std::optional<S7BSTKopf> ReadMc7Header(std::span<const uint8_t> image)
{
    ByteReader r(image);
    S7BSTKopf h;
    r.bytes(h.Kennung, sizeof h.Kennung);
    r.bytes(h.Flag, sizeof h.Flag);
    h.Typ = r.u8();
    r.bytes(h.Nr.b, sizeof h.Nr.b);
    r.bytes(h.GesLen.b, sizeof h.GesLen.b);
    r.bytes(h.Res1.b, sizeof h.Res1.b);
    r.bytes(h.ErzDatum, sizeof h.ErzDatum);
    r.bytes(h.AendDatum, sizeof h.AendDatum);
    r.bytes(h.SSBLen.b, sizeof h.SSBLen.b);
    r.bytes(h.ADDLen.b, sizeof h.ADDLen.b);
    r.bytes(h.NameLen.b, sizeof h.NameLen.b);
    r.bytes(h.MC7Len.b, sizeof h.MC7Len.b);
    if (!r.ok())
        return std::nullopt;
    return h;
}

// Writes the header over the first 36 bytes of an image; false (and nothing
// written) when the image is shorter.
inline bool WriteMc7Header(std::span<uint8_t> image, const S7BSTKopf& h)
{
    if (image.size() < kMc7HeaderSize)
        return false;
    ByteWriter w;
    w.bytes(h.Kennung, sizeof h.Kennung);
    w.bytes(h.Flag, sizeof h.Flag);
    w.u8(h.Typ);
    w.be16(h.Nr.value());
    w.be32(h.GesLen.value());
    w.be32(h.Res1.value());
    w.bytes(h.ErzDatum, sizeof h.ErzDatum);
    w.bytes(h.AendDatum, sizeof h.AendDatum);
    w.be16(h.SSBLen.value());
    w.be16(h.ADDLen.value());
    w.be16(h.NameLen.value());
    w.be16(h.MC7Len.value());
    std::memcpy(image.data(), w.buffer().data(), kMc7HeaderSize);
    return true;
}

// A fresh header with the signature and the given type, number and total
// length; every other field zero.
inline S7BSTKopf MakeMc7Header(uint8_t mc7Type, uint16_t number, uint32_t totalLength)
{
    S7BSTKopf h {};
    h.Kennung[0] = kMc7Signature;
    h.Kennung[1] = kMc7Signature;
    h.Typ = mc7Type;
    h.Nr.set(number);
    h.GesLen.set(totalLength);
    return h;
}

// The total length field alone, of an image that holds at least the bytes up
// to it (12); nothing for a shorter one.
inline std::optional<uint32_t> ReadMc7TotalLength(std::span<const uint8_t> image)
{
    ByteReader r(image);
    r.skip(offsetof(S7BSTKopf, GesLen));
    const uint32_t total = r.be32();
    if (!r.ok())
        return std::nullopt;
    return total;
}

} // namespace tarlon
