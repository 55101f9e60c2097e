/*
 * Describes a netCDF file as lists of variables and global text attributes, then writes it out in
 * one go. Variable, Attribute and Without return the object itself, so calls can be chained, and
 * Find gives a pointer for editing one variable in place. The disk is first touched in Write,
 * which defines the dimensions, variables and attributes and puts data only after leaving define
 * mode. TypicalAia builds a complete description from a signal and peaks, from which a test can
 * drop or alter parts before writing.
 */
#pragma once
// AIA files for tests, written by the netCDF library itself from a small description.
#include <netcdf.h>

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// TypicalAia fills this by position, so the order of the members matters. Write takes `text` for
// NC_CHAR and `numbers` for the other types; if the one it takes is empty, the variable is defined
// but gets no data.
struct AiaTestVariable {
  std::string name;
  nc_type type = NC_FLOAT;
  std::vector<std::pair<std::string, std::size_t>> dimensions;  // (name, length); empty = scalar
  std::vector<double> numbers;                                  // numeric data
  std::string text;                                             // char data, rows back to back
  std::optional<double> fill;                                   // its own _FillValue
};

struct AiaTestFile {
  std::vector<AiaTestVariable> variables;
  std::vector<std::pair<std::string, std::string>> attributes;  // global text attributes (bytes)
  int format = NC_CLASSIC_MODEL;

  AiaTestFile& Variable(AiaTestVariable v) {
    variables.push_back(std::move(v));
    return *this;
  }
  AiaTestFile& Attribute(const std::string& name, const std::string& bytes) {
    attributes.emplace_back(name, bytes);
    return *this;
  }
  // Removes each variable and attribute of that name; an unknown name changes nothing. A dimension
  // used only by a removed variable goes too, since dimensions exist only inside the variables.
  AiaTestFile& Without(const std::string& name) {
    std::erase_if(variables, [&](const AiaTestVariable& v) { return v.name == name; });
    std::erase_if(attributes, [&](const auto& a) { return a.first == name; });
    return *this;
  }
  // The pointer leads into the vector, so a later Variable or Without can invalidate it.
  AiaTestVariable* Find(const std::string& name) {
    for (AiaTestVariable& v : variables)
      if (v.name == name) return &v;
    return nullptr;
  }

  // Replaces an existing file. The first netCDF call that fails throws, with the step and the
  // library's own text in the message.
  void Write(const std::filesystem::path& file) const {
    auto check = [&](int status, const std::string& what) {
      if (status != NC_NOERR) throw std::runtime_error(what + ": " + nc_strerror(status));
    };
    int id = -1;
    check(nc_create(file.c_str(), NC_CLOBBER | format, &id), "create");
    // Dimensions are shared by name: the first variable to mention one defines it with its length,
    // later ones reuse the id. The peak columns thus share a single peak_number.
    std::map<std::string, int> dims;
    std::vector<int> ids;
    for (const AiaTestVariable& v : variables) {
      std::vector<int> own;
      for (const auto& [name, length] : v.dimensions) {
        if (!dims.count(name)) check(nc_def_dim(id, name.c_str(), length, &dims[name]), "dim " + name);
        own.push_back(dims[name]);
      }
      int var = -1;
      check(nc_def_var(id, v.name.c_str(), v.type, static_cast<int>(own.size()), own.data(), &var), "var " + v.name);
      // netCDF wants _FillValue in the variable's own type and set before any data, so it belongs
      // here in define mode.
      if (v.fill) check(nc_put_att_double(id, var, "_FillValue", v.type, 1, &*v.fill), "fill " + v.name);
      ids.push_back(var);
    }
    for (const auto& [name, bytes] : attributes)
      check(nc_put_att_text(id, NC_GLOBAL, name.c_str(), bytes.size(), bytes.data()), "att " + name);
    check(nc_enddef(id), "enddef");
    for (std::size_t i = 0; i < variables.size(); ++i) {
      const AiaTestVariable& v = variables[i];
      // The whole variable goes out in one put, so the data must hold at least the product of the
      // lengths: dimensions 3 and 32 need 96 bytes of text. A scalar has no lengths and takes one
      // value.
      std::vector<std::size_t> start(v.dimensions.size(), 0), count;
      for (const auto& d : v.dimensions) count.push_back(d.second);
      if (v.type == NC_CHAR) {
        if (!v.text.empty()) check(nc_put_vara_text(id, ids[i], start.data(), count.data(), v.text.data()), "put " + v.name);
      } else if (!v.numbers.empty()) {
        int status = nc_put_vara_double(id, ids[i], start.data(), count.data(), v.numbers.data());
        // NC_ERANGE means a number did not fit the variable's type. The library still writes the
        // rest, so a test may store such values on purpose.
        if (status != NC_ERANGE) check(status, "put " + v.name);
      }
    }
    check(nc_close(id), "close");
  }
};

// A name table: each name padded with NULs to `width`.
inline std::string AiaNames(const std::vector<std::string>& names, std::size_t width, char pad = '\0') {
  std::string out;
  for (const std::string& n : names) {
    // A name of `width` bytes or more is cut and leaves no room for a NUL. With width 4, "ab"
    // becomes "ab" and two NULs, "abcdef" becomes "abcd".
    std::string row = n.substr(0, width);
    row.resize(width, pad);
    out += row;
  }
  return out;
}

// A typical file: signal of `signal` samples every `interval`, a peak table of the given rows.
struct AiaTestPeak {
  double time, area, height, start, end;
  std::string name;
};

// An empty signal leaves out the three signal variables and an empty peak list the whole table;
// `names` false drops only peak_name.
inline AiaTestFile TypicalAia(const std::vector<double>& signal, double interval, double delay,
                              const std::vector<AiaTestPeak>& peaks, bool names = true) {
  AiaTestFile f;
  if (!signal.empty()) {
    f.Variable({"ordinate_values", NC_FLOAT, {{"point_number", signal.size()}}, signal, {}, {}});
    f.Variable({"actual_sampling_interval", NC_FLOAT, {}, {interval}, {}, {}});
    f.Variable({"actual_delay_time", NC_FLOAT, {}, {delay}, {}, {}});
  }
  if (!peaks.empty()) {
    std::vector<double> t, a, h, s, e;
    std::vector<std::string> n;
    for (const AiaTestPeak& p : peaks) {
      t.push_back(p.time);
      a.push_back(p.area);
      h.push_back(p.height);
      s.push_back(p.start);
      e.push_back(p.end);
      n.push_back(p.name);
    }
    const std::pair<std::string, std::size_t> dim{"peak_number", peaks.size()};
    f.Variable({"peak_retention_time", NC_FLOAT, {dim}, t, {}, {}});
    f.Variable({"peak_area", NC_DOUBLE, {dim}, a, {}, {}});
    f.Variable({"peak_height", NC_FLOAT, {dim}, h, {}, {}});
    f.Variable({"peak_start_time", NC_FLOAT, {dim}, s, {}, {}});
    f.Variable({"peak_end_time", NC_FLOAT, {dim}, e, {}, {}});
    if (names) f.Variable({"peak_name", NC_CHAR, {dim, {"_32_byte_string", 32}}, {}, AiaNames(n, 32), {}});
  }
  f.Attribute("dataset_completeness", "C1+C2").Attribute("aia_template_revision", "1.0");
  return f;
}
