#pragma once

// The fixed words of the statement lines in the user's language: column
// headings of FB parameter declarations, kind letters, data format and type
// names, the network header wording, the texts of fixed line types and the
// short mnemonics the parameter checks put in front of an operand. They are
// string resources of the resource pack of the current mode, read into the
// engine at start and at every mode switch; every other part of the engine
// reads them here and never the pack.

#include <cstdint>
#include <map>
#include <string>

namespace tarlon::stl {

// Text ids.
enum ListingTextId : uint32_t {
    TxtTestBit = 20225, // test mnemonic for bit operands
    TxtTestWord = 20227, // byte, word, double word, timer and counter operands
    TxtTestCallA = 20228, // first block-call form
    TxtTestCallB = 20231, // second block-call form
    TxtSectionLine = 20240,
    TxtNumberedLine = 20241,
    TxtNumberedLineFrom0 = 20242,
    TxtFormatKM = 20245, // 20245..20252: KM KH KY KC KF KT KZ KG
    TxtFormatKG = 20252,
    TxtSkeletonOutBit = 20255, // 20255..20258 A: BI BY W D
    TxtSkeletonInBit = 20259, // 20259..20262 E: BI BY W D
    TxtSkeletonBlock = 20263,
    TxtSkeletonTimer = 20264,
    TxtSkeletonCounter = 20265,
    TxtNetworkHeader = 20280, // format with two unsigned numbers
    TxtNameKeyword = 20330,
    TxtDeclKeyword = 20331,
    TxtKindHeading = 20332,
    TxtEaTypeHeading = 20333,
    TxtDTypeHeading = 20334,
    TxtTypeBI = 20335,
    TxtTypeBY = 20336,
    TxtTypeW = 20337,
    TxtTypeD = 20338,
    TxtKindE = 20339,
    TxtKindA = 20340,
    TxtKindD = 20341,
    TxtKindB = 20342,
    TxtKindT = 20343,
    TxtKindZ = 20344,
    TxtDTypeKM = 20345, // 20345..20352: KM KH KY KC KF KT KZ KG
    TxtKindLetters = 20355,
    TxtTypeLetters1 = 20356,
    TxtTypeLetters2 = 20357,
    TxtDbFormatLetters = 20358,
    TxtOperandAreas = 20361,
    TxtS7Sections = 20368,
    TxtS7Types = 20369,
    TxtLibraryLabel = 20430,
    TxtS7HeadOb = 20444,
    TxtS7HeadFb = 20445,
};

class ListingTexts
{
public:
    // Reads every listing text from the current resource pack; a text the
    // pack lacks stays empty.
    void LoadListingTexts();
    void clear() { m_texts.clear(); }

    const std::string& text(uint32_t id) const;
    void set(uint32_t id, std::string text) { m_texts[id] = std::move(text); }

    // The ids that LoadListingTexts reads (20361 serves two objects of the
    // original program; one text is kept here).
    static const uint32_t* ids(size_t& count);

private:
    std::map<uint32_t, std::string> m_texts;
};

} // namespace tarlon::stl
