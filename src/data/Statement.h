#pragma once
// One prepared statement of an open Handle, with one bound identifier and a typed row callback.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>

#include "data/SqliteOwners.h"
#include "data/TimeValue.h"

namespace DataBase {

class Handle;

namespace detail {

// The decayed parameter types of a row callback, as a tuple: they fix which columns are read
// and how each is converted.
template <class F>
struct RowOf : RowOf<decltype(&F::operator())> {};
template <class R, class... A>
struct RowOf<R (*)(A...)> {
  using type = std::tuple<std::decay_t<A>...>;
};
template <class R, class... A>
struct RowOf<R(A...)> : RowOf<R (*)(A...)> {};
template <class C, class R, class... A>
struct RowOf<R (C::*)(A...)> : RowOf<R (*)(A...)> {};
template <class C, class R, class... A>
struct RowOf<R (C::*)(A...) const> : RowOf<R (*)(A...)> {};

}  // namespace detail

class Statement {
 public:
  // Prepares the whole of `text`. Throws SqlException (null statement text) when SQLite
  // refuses it. Texts are constants of the program; values are bound, never spliced in.
  Statement(Handle& handle, const char16_t* text);
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds `value`, widened without sign, to the 1-based parameter `position`.
  void Bind(int position, std::uint32_t value);

  // Calls `callback` once per result row, columns 0, 1, ... converted to its parameter types
  // (std::int64_t, TimeValue, std::int32_t, double, std::u16string). The statement is
  // finalized after its last row; a failed step throws SqlException with SQLite's generic
  // text of the code and the statement's text. An exception from `callback` passes through.
  // A statement runs once: after its last row it delivers none.
  template <class Callback>
  void ForEachRow(Callback&& callback) {
    using Row = typename detail::RowOf<std::remove_cvref_t<Callback>>::type;
    while (Step()) {
      Row row;
      std::apply([this](auto&... column) {
        int index = 0;
        (this->Read(index++, column), ...);
      }, row);
      std::apply(callback, std::move(row));
    }
  }

 private:
  // True on a row; false when the rows are done (the statement is then finalized).
  bool Step();

  // The column conversions; a NULL gives the type's default.
  void Read(int index, std::int64_t& value) const;
  void Read(int index, TimeValue& value) const;
  void Read(int index, std::int32_t& value) const;
  void Read(int index, double& value) const;
  void Read(int index, std::u16string& value) const;
  // A text column stored as UTF-8, decoded as SQLite would decode it; false when SQLite must.
  bool TakeUtf8Text(int index, std::u16string& value) const;

  StatementOwner m_statement;
};

}  // namespace DataBase
