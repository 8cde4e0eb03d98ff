// SPDX-License-Identifier: MIT
// The table of people's lists (tests/people_cases.tsv) as rows, for the
// programs that run it through a surface.
#ifndef MIRDAL_PEOPLE_TESTS_PEOPLE_CASES_H
#define MIRDAL_PEOPLE_TESTS_PEOPLE_CASES_H

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace people_cases {

// Turns a tab-separated text file into rows, one for each line that is neither empty nor a "#"
// comment. Read splits a line at its tabs and passes the fourth field and those from the sixth on
// through Unescaped, so these can hold tabs, line breaks and other raw bytes. An unreadable file,
// a short line or an unknown escape throws std::runtime_error.
struct TRow {
  int Line = 0;
  std::string Name, Command, Forms, Result, Notes;
  std::vector<std::string> Lists;
};

// A field's C escapes undone: \n \r \t \\ and \xHH.
inline std::string Unescaped(const std::string& field) {
  std::string bytes;
  for (size_t i = 0; i < field.size(); ++i) {
    // A backslash that ends the field has nothing to escape and is kept as it is.
    if (field[i] != '\\' || i + 1 == field.size()) {
      bytes += field[i];
      continue;
    }
    const char e = field[++i];
    if (e == 'n') bytes += '\n';
    else if (e == 'r') bytes += '\r';
    else if (e == 't') bytes += '\t';
    else if (e == '\\') bytes += '\\';
    else if (e == 'x' && i + 2 < field.size() + 1) {
      // "\x41" parses "41" as hexadecimal 65 and appends "A".
      bytes += static_cast<char>(std::strtol(field.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      throw std::runtime_error("unknown escape \\" + std::string(1, e) + " in " + field);
    }
  }
  return bytes;
}

inline std::vector<TRow> Read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  std::vector<TRow> rows;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Skipped lines count too, so Line matches what an editor shows.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
      const size_t tab = line.find('\t', at);
      fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    // Six fields mean at least one list, which RunRow relies on.
    if (fields.size() < 6) throw std::runtime_error("line " + std::to_string(number) + ": fewer than six fields");
    TRow row;
    row.Line = number;
    row.Name = fields[0];
    row.Command = fields[1];
    row.Forms = fields[2];
    row.Result = Unescaped(fields[3]);
    row.Notes = fields[4];
    for (size_t i = 5; i < fields.size(); ++i) row.Lists.push_back(Unescaped(fields[i]));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace people_cases

#endif
