// Reads the shared table of cases (cases.tsv). Header-only and standard C++,
// so that every build of the tests, the Windows host included, uses it.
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

inline std::vector<Case> Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<Case> result;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, '\t')) fields.push_back(field);
    while (fields.size() < 6) fields.emplace_back();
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

}  // namespace cases

#endif
