// SPDX-License-Identifier: MIT
// Reads the shared tables of cases (cases.tsv, multibyte_cases.tsv).
// Header-only and standard C++, so that every build of the tests, the Windows
// host included, uses it.
#ifndef MIRDAL_TESTS_CASES_H
#define MIRDAL_TESTS_CASES_H

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace cases {

struct Case {
  std::string operation;
  std::string input;  // may hold a NUL, which ends the text the library sees
  int32_t outputSize = 0;
  enum Outcome { Ok, Untouched, Fail } outcome = Ok;
  std::string expected;  // the buffer afterwards (Ok) or the message (Fail)
  std::string whole;     // the whole result text (Ok, Untouched)
  int line = 0;
};

inline std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    if (c == 'r') out += '\r';
    else if (c == 'n') out += '\n';
    else if (c == 't') out += '\t';
    else if (c == 'x' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else out += c;
  }
  return out;
}

// The rows of a table: its lines but comments and blank ones, split at tabs
// and padded to at least columns fields.
struct Row {
  std::vector<std::string> fields;
  int line = 0;
};

inline std::vector<Row> ReadRows(const std::string& path, size_t columns) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<Row> rows;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    Row row;
    row.line = number;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, '\t')) row.fields.push_back(field);
    while (row.fields.size() < columns) row.fields.emplace_back();
    rows.push_back(row);
  }
  return rows;
}

inline std::vector<Case> Load(const std::string& path) {
  std::vector<Case> result;
  for (const Row& row : ReadRows(path, 6)) {
    const std::vector<std::string>& fields = row.fields;
    const int number = row.line;
    Case c;
    c.operation = fields[0];
    c.input = Unescape(fields[1]);
    c.outputSize = static_cast<int32_t>(std::stoll(fields[2]));
    if (fields[3] == "ok") c.outcome = Case::Ok;
    else if (fields[3] == "untouched") c.outcome = Case::Untouched;
    else if (fields[3] == "fail") c.outcome = Case::Fail;
    else throw std::runtime_error(path + ":" + std::to_string(number) + ": bad outcome " + fields[3]);
    c.expected = Unescape(fields[4]);
    c.whole = Unescape(fields[5]);
    c.line = number;
    result.push_back(c);
  }
  return result;
}

// A row of the multibyte table (multibyte_cases.tsv): an operand text and its
// answer where a lead byte takes the byte after it (code page 932, the Linux
// locale ja_JP.CP932) and where every byte is a character (code page 1252,
// the C locale).
struct Answer {
  bool fails = false;
  std::string text;  // the result, or the failure's message
};

struct MultibyteCase {
  std::string operation;
  std::string input;  // may hold a NUL, which ends the text the library sees
  Answer doubleByte;
  Answer singleByte;
  int line = 0;
};

inline Answer ParseAnswer(const std::string& field) {
  Answer answer;
  answer.fails = !field.empty() && field[0] == '!';
  answer.text = Unescape(answer.fails ? field.substr(1) : field);
  return answer;
}

inline std::vector<MultibyteCase> LoadMultibyte(const std::string& path) {
  std::vector<MultibyteCase> result;
  for (Row row : ReadRows(path, 0)) {
    // An empty last answer leaves no field after the last tab.
    if (row.fields.size() < 3 || row.fields.size() > 4)
      throw std::runtime_error(path + ":" + std::to_string(row.line) + ": " + std::to_string(row.fields.size()) +
                               " columns, expected 4");
    row.fields.resize(4);
    MultibyteCase c;
    c.operation = row.fields[0];
    c.input = Unescape(row.fields[1]);
    c.doubleByte = ParseAnswer(row.fields[2]);
    c.singleByte = ParseAnswer(row.fields[3]);
    c.line = row.line;
    result.push_back(c);
  }
  return result;
}

}  // namespace cases

#endif
