#pragma once

// A statement engine set up as the program sets it up in S5 mode: the German
// language pack as the current resource pack, its instruction table and its
// listing texts loaded into a context of its own.

#include "stl/Engine.h"

#include "platform/ResourcePack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tarlon::stl::test {

// The text of a line in the columns [from, to), without trailing blanks.
inline std::string field(const TextLine& line, int from, int to)
{
    std::string s(line.text + from, size_t(to - from));
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

class S5Engine
{
public:
    explicit S5Engine(const char* pack = "tarlonger.dll")
        : m_scope(m_context)
    {
        const auto status = m_pack.load(pack);
        EXPECT_EQ(status, platform::ResourcePack::Status::Loaded) << m_pack.error();
        m_packScope = std::make_unique<platform::ScopedResourcePack>(&m_pack);
        EXPECT_EQ(LoadInstrTable("ADEF.TXT"), 0) << m_context.instructions.lastError();
        m_context.texts.LoadListingTexts();
    }

    EngineContext& context() { return m_context; }
    const platform::ResourcePack& pack() const { return m_pack; }

private:
    EngineContext m_context;
    ScopedEngineContext m_scope;
    platform::ResourcePack m_pack;
    std::unique_ptr<platform::ScopedResourcePack> m_packScope;
};

} // namespace tarlon::stl::test
