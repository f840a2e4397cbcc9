// Who may use the emulated PLC's shared-memory object, and that the last
// process to leave removes it.

#include "emulator/engine/EngineProcess.h"
#include "emulator/engine/SharedSection.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarlon::emulator::test {
namespace {

class SharedSection : public testing::Test
{
protected:
    void SetUp() override
    {
        ::shm_unlink(m_name.c_str());
        // The refusal tests look for English words in the error text; TearDown sets the language
        // back for the tests that follow.
        engineProcess().language = 1;
    }
    void TearDown() override
    {
        // Detaching is needed because the first test ends attached. The unlink after it removes
        // planted objects, which a refused attach leaves in place.
        detachSharedSection();
        ::shm_unlink(m_name.c_str());
        engineProcess().language = 0;
    }

    bool objectExists() const
    {
        const int fd = ::shm_open(m_name.c_str(), O_RDONLY, 0);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    }

    // Plants the object as somebody else would, before the PLC's owner.
    int plant(mode_t mode)
    {
        // O_EXCL makes sure the object is new. The umask cuts the mode given here, for instance
        // 0666 to 0644 under 022, so fchmod sets it again.
        const int fd = ::shm_open(m_name.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
        EXPECT_GE(fd, 0);
        ::fchmod(fd, mode);
        // The object gets its full size so that the size gives no ground for a refusal.
        EXPECT_EQ(::ftruncate(fd, off_t(sizeof(EngineShared))), 0);
        return fd;
    }

    // The process id keeps parallel runs apart. A forked child inherits the finished string, so
    // both processes mean the same object. It must stay declared before m_env, whose initialiser
    // reads it.
    std::string m_name = "/tarlon-section-test-" + std::to_string(::getpid());
    tarlon::test::ScopedEnvironment m_env { "TARLON_EMULATOR_SHM", m_name };
};

TEST_F(SharedSection, madeForItsUserAloneAndRemovedByTheLastToLeave)
{
    // A second process attaches first and leaves after this one.
    int attachedPipe[2];
    int goPipe[2];
    ASSERT_EQ(::pipe(attachedPipe), 0);
    ASSERT_EQ(::pipe(goPipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const char ok = attachSharedSection() != nullptr ? 'A' : 'F';
        (void)!::write(attachedPipe[1], &ok, 1);
        char go = 0;
        (void)!::read(goPipe[0], &go, 1);
        // The _exit that follows keeps the child out of TearDown, whose unlink would remove the
        // object and hide whether detaching did.
        detachSharedSection();
        ::_exit(0);
    }
    char ok = 0;
    // Blocks until the child has tried to attach, so that the parent joins an object that already
    // exists.
    ASSERT_EQ(::read(attachedPipe[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'A');

    ASSERT_NE(attachSharedSection(), nullptr);
    struct stat st {};
    const int fd = ::shm_open(m_name.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fstat(fd, &st), 0);
    ::close(fd);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    detachSharedSection();
    EXPECT_TRUE(objectExists()) << "the other process still has it";

    ASSERT_EQ(::write(goPipe[1], "g", 1), 1);
    int status = 0;
    // Waiting for the child's end makes sure its detach is over before the object is looked for.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (int p : { attachedPipe[0], attachedPipe[1], goPipe[0], goPipe[1] })
        ::close(p);
    EXPECT_FALSE(objectExists()) << "the last one to leave removes it";
    ASSERT_NE(attachSharedSection(), nullptr) << "and the next one makes it afresh";
}

// The object was opened without O_EXCL and without looking at it: one that
// another user made first, world-writable, was mapped and shared with him.
TEST_F(SharedSection, objectOthersMayUseIsRefusedWithItsName)
{
    const int fd = plant(0666);
    std::string error;
    EXPECT_EQ(attachSharedSection(&error), nullptr);
    EXPECT_NE(error.find(m_name), std::string::npos) << error;
    EXPECT_NE(error.find("0666"), std::string::npos) << error;
    ::close(fd);
    EXPECT_TRUE(objectExists()) << "somebody else's object is left alone";
}

TEST_F(SharedSection, objectOfAnotherUserIsRefusedWithItsName)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to plant an object of another user";
    // 0600 is the mode the section gets when the engine makes it, so the foreign owner is what
    // must cause the refusal.
    const int fd = plant(0600);
    ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
    std::string error;
    EXPECT_EQ(attachSharedSection(&error), nullptr);
    EXPECT_NE(error.find(m_name), std::string::npos) << error;
    EXPECT_NE(error.find("another user (65534)"), std::string::npos) << error;
    ::close(fd);
}

} // namespace
} // namespace tarlon::emulator::test
