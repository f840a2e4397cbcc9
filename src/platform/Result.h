#pragma once

// The result of a reader or an operation that may fail: a value, or a
// message with the place in the input where it arose (the file, and the
// record or byte offset where one is known). The message type is the
// caller's: a message id with its arguments, or a plain text.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tarlon {

// Where in the input a message arose.
struct Location
{
    std::string file;
    std::optional<uint64_t> record; // 0-based record or line
    std::optional<uint64_t> offset; // byte offset from the start of the file

    static Location at(std::string file, uint64_t offset)
    {
        Location where;
        where.file = std::move(file);
        where.offset = offset;
        return where;
    }
};

template <typename Message>
struct Failure
{
    Message message;
    Location where;
};

template <typename T, typename Message = std::string>
class Result
{
public:
    Result(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    {
    }
    Result(Failure<Message> failure)
        : m_state(std::in_place_index<1>, std::move(failure))
    {
    }
    static Result fail(Message message, Location where = {})
    {
        return Result(Failure<Message> { std::move(message), std::move(where) });
    }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only when ok().
    T& operator*() { return std::get<0>(m_state); }
    const T& operator*() const { return std::get<0>(m_state); }
    T* operator->() { return &std::get<0>(m_state); }
    const T* operator->() const { return &std::get<0>(m_state); }

    // The message and its place; only when !ok().
    const Message& message() const { return std::get<1>(m_state).message; }
    const Location& where() const { return std::get<1>(m_state).where; }

private:
    std::variant<T, Failure<Message>> m_state;
};

} // namespace tarlon
