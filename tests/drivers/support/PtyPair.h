#pragma once

// A pseudo-terminal pair standing in for a serial cable: the driver opens
// the device at slavePath(), a peer works on master().

#include <string>

namespace tarlon::test {

class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return m_master >= 0; }
    int master() const { return m_master; }
    const std::string& slavePath() const { return m_slavePath; }
    // Drops the line: the driver's side reads an error from then on.
    void hangUp();

private:
    int m_master = -1;
    int m_slave = -1; // kept open so that the line stays up between opens
    std::string m_slavePath;
};

} // namespace tarlon::test
