// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A value or the reason there is none. The readers and the fitter return one
// of these: an error is a plain value with its text, and a caller can never
// take a half-read table or a half-fitted curve for a result.

#include <utility>
#include <variant>

namespace karvela {

template <typename T, typename E> class Expected {
public:
    Expected(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Expected(E error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool has_value() const { return m_state.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // Only when has_value(); std::get throws std::bad_variant_access otherwise.
    T &value() & { return std::get<0>(m_state); }
    const T &value() const & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }

    // Only when !has_value().
    const E &error() const { return std::get<1>(m_state); }

private:
    std::variant<T, E> m_state;
};

} // namespace karvela
