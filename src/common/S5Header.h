#pragma once

// The one place that reads and writes the 10-byte S5 block header
// (`S5BstKopf`) at the start of an S5 block image: the block object and the
// block transfers take its fields by name from here, and turn it into the
// drivers' transfer record `S7BST` and back. The record keeps the PLC's byte
// order; the length is read and set with value() and set().

#include "common/SharedTypes.h"

#include "platform/ByteReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace tarlon {

constexpr size_t kS5HeaderSize = sizeof(S5BstKopf);
constexpr uint8_t kS5Signature = 0x70; // bytes 0 and 1 of every S5 block image
constexpr uint8_t kS5TypeMask = 0x3F; // the PLC sets bits 6 and 7 of the type code

// The header at the start of an image, or nothing when the image is shorter
// than a header. The signature is not checked.
inline std::optional<S5BstKopf> ReadS5Header(std::span<const uint8_t> image)
{
    ByteReader r(image);
    S5BstKopf h;
    r.bytes(h.SynchronMuster, sizeof h.SynchronMuster);
    h.Kennung = r.u8();
    h.Nummer = r.u8();
    h.PGKennung = r.u8();
    r.bytes(h.BibNr, sizeof h.BibNr);
    r.bytes(h.LaengeMitKopf.b, sizeof h.LaengeMitKopf.b);
    if (!r.ok())
        return std::nullopt;
    return h;
}

// Writes the header over the first bytes of an image, as many of its 10 as
// the image holds.
inline void WriteS5Header(std::span<uint8_t> image, const S5BstKopf& h)
{
    ByteWriter w;
    w.bytes(h.SynchronMuster, sizeof h.SynchronMuster);
    w.u8(h.Kennung);
    w.u8(h.Nummer);
    w.u8(h.PGKennung);
    w.bytes(h.BibNr, sizeof h.BibNr);
    w.be16(h.LaengeMitKopf.value());
    std::memcpy(image.data(), w.buffer().data(), std::min(image.size(), kS5HeaderSize));
}

// The header fields of a transfer record, the length turned into PLC order.
inline S5BstKopf S5HeaderOf(const S7BST& record)
{
    S5BstKopf h;
    std::memcpy(h.SynchronMuster, record.SynchronMuster, sizeof h.SynchronMuster);
    h.Kennung = record.Kennung;
    h.Nummer = record.Nummer;
    h.PGKennung = record.PGKennung;
    std::memcpy(h.BibNr, record.BibNr, sizeof h.BibNr);
    h.LaengeMitKopf.set(record.LaengeMitKopf);
    return h;
}

// A transfer record with the header's fields (the length in host order) and
// no body.
inline S7BST TransferRecordOf(const S5BstKopf& h)
{
    S7BST record {};
    std::memcpy(record.SynchronMuster, h.SynchronMuster, sizeof h.SynchronMuster);
    record.Kennung = h.Kennung;
    record.Nummer = h.Nummer;
    record.PGKennung = h.PGKennung;
    std::memcpy(record.BibNr, h.BibNr, sizeof h.BibNr);
    record.LaengeMitKopf = h.LaengeMitKopf.value();
    return record;
}

} // namespace tarlon
