#pragma once
#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace wn {

// Why an operation failed: the text a screen shows as it is, and a code a caller may branch
// on (0 when the text is all there is to know).
struct Error
{
    QString message;
    int code = 0;
};

// The outcome of an operation that can fail: its value, or the Error that says why not.
// Operations return it instead of a bool with an out-parameter, so that a caller cannot
// forget to look and the message travels with the failure to the screen that shows it.
template <typename T>
class [[nodiscard]] Result
{
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }

    const Error& error() const { return std::get<1>(state_); }
    QString message() const { return ok() ? QString() : error().message; }
    T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, Error> state_;
};

// The outcome of an operation that gives nothing back when it succeeds.
template <>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *error_; }
    QString message() const { return ok() ? QString() : error_->message; }

private:
    std::optional<Error> error_;
};

using Status = Result<void>;

inline Error Fail(QString message, int code = 0)
{
    return Error{std::move(message), code};
}

} // namespace wn
