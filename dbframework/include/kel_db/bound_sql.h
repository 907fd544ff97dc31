// BoundSql: one statement written twice, for the log and for the engine.
// A value added with value() is written into the logged text in decimal, as
// the log has always shown it, and stands as "?" in the engine's text with
// the value bound in its place; a parameter added with param() is "?" in
// both. The engine's text is therefore the same whatever the values, so the
// connection's statement cache prepares it once and reuses it.
//
//   kel_db::BoundSql sql;
//   sql.text("UPDATE his SET status=").value(1).text(" WHERE bookid=").value(bookid);
//   db->execUpdateCached(sql);   // logs "UPDATE his SET status=1 WHERE bookid=42"
//
// The bound data lives in the object: it is neither copied nor moved.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "kel_db/export.h"
#include "kel_db/param.h"

namespace kel_db {

class KEL_DB_API BoundSql {
public:
  BoundSql() = default;
  BoundSql(const BoundSql &) = delete;
  BoundSql &operator=(const BoundSql &) = delete;

  // Text that stands as it is in both forms.
  BoundSql &text(std::string_view sql);
  // A signed value, logged as "%lld" would write it.
  BoundSql &value(int64_t number);
  // An unsigned value, logged as "%llu" would write it. One beyond the
  // signed range is written into both texts: the engine reads that text as a
  // real number, which a bound integer would not be.
  BoundSql &unsignedValue(uint64_t number);
  // A parameter the statement has always bound: "?" in both texts.
  BoundSql &param(const _TParamContentType &bound);

  const std::string &logged() const { return logged_; }
  const std::string &engine() const { return engine_; }
  const _TParamContentType *params() const { return params_.empty() ? nullptr : params_.data(); }
  int paramCount() const { return static_cast<int>(params_.size()); }

private:
  std::string logged_;
  std::string engine_;
  std::deque<int64_t> values_; // a deque keeps the bound values in place as it grows
  std::vector<_TParamContentType> params_;
};

} // namespace kel_db
