/*
 * Binds test libraries into the one table PelvarApi() returns and checks that standbys answer for
 * whatever is not bound.
 */
#include "services/PelvarBinding.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::shell;

namespace {

class Pelvar : public testing::Test
{
protected:
    // The binding outlives a test, so it is dropped here, also after a failed expectation.
    void TearDown() override { UnbindPelvar(); }
};

} // namespace

TEST_F(Pelvar, MissingLibraryLeavesTheStandbys)
{
    EXPECT_EQ(BindPelvar("NoSuchPelvar.DLL"), 0);
    EXPECT_EQ(PelvarApi().ShowPhonebook(5, 1), modem_result::kCancelled);
    EXPECT_EQ(PelvarApi().Hangup(5), 0);
}

TEST_F(Pelvar, BothEntriesBound)
{
    EXPECT_EQ(BindPelvar("TestPelvar.DLL"), 1);
    // Swapped arguments would show: 3 * 100 + 2 * 10 + 1 = 321, not 231.
    EXPECT_EQ(PelvarApi().ShowPhonebook(3, 2), 321);
    EXPECT_EQ(PelvarApi().Hangup(3), modem_result::kHungUp);
    EXPECT_EQ(UnbindPelvar(), 0);
    EXPECT_FALSE(PelvarApi().library.isLoaded());
    EXPECT_EQ(PelvarApi().ShowPhonebook(3, 2), 0);
    EXPECT_EQ(PelvarApi().Hangup(3), 0);
}

// A library without "Hangup" still dials; the hang-up answers 0.
TEST_F(Pelvar, MissingEntryKeepsItsStandby)
{
    // 0 says only that an entry is missing; the one found is bound, as 131 shows.
    EXPECT_EQ(BindPelvar("TestPelvarNoHangup.DLL"), 0);
    EXPECT_EQ(PelvarApi().ShowPhonebook(1, 3), 131);
    EXPECT_EQ(PelvarApi().Hangup(1), 0);
    // Binding again replaces the library and its entries.
    EXPECT_EQ(BindPelvar("TestPelvar.DLL"), 1);
    EXPECT_EQ(PelvarApi().Hangup(1), modem_result::kHungUp);
}
