/*
 * Builds the order of the files and moves the current index through it, wrapping at both ends.
 */
#include "media_list.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

bool HasExtension(const std::string& name, std::initializer_list<const char*> extensions) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = name.substr(dot + 1);
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](const char* wanted) { return strcasecmp(extension.c_str(), wanted) == 0; });
}

void CMediaList::Add(const std::string& folder, std::vector<std::string> names) {
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  // Braces are evaluated left to right, so the path is built before name is moved from.
  for (std::string& name : names) m_files.push_back({folder + "\\" + name, std::move(name)});
}

bool CMediaList::Next() {
  if (m_files.empty()) return false;
  m_index = (m_index + 1) % m_files.size();
  return true;
}

bool CMediaList::Previous() {
  if (m_files.empty()) return false;
  // Adding the size first keeps the unsigned index from dropping below zero: 0 of 3 gives 2.
  m_index = (m_index + m_files.size() - 1) % m_files.size();
  return true;
}
