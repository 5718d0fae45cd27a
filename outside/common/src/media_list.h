// The files an outside program shows or plays, from the flash and the card, and which
// one is current. Pure: the folders are read by the program.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

struct MediaFile {
  std::string cePath;
  std::string name;
};

// Whether the name ends in one of the extensions ("wav", ...), ignoring case.
bool HasExtension(const std::string& name, std::initializer_list<const char*> extensions);

class CMediaList {
 public:
  // Sorted by name within each folder, the folders in the order given.
  void Add(const std::string& folder, std::vector<std::string> names);
  bool Empty() const { return m_files.empty(); }
  size_t Size() const { return m_files.size(); }
  size_t Index() const { return m_index; }
  // Null while the list is empty.
  const MediaFile* Current() const { return m_files.empty() ? nullptr : &m_files[m_index]; }
  const std::vector<MediaFile>& Files() const { return m_files; }
  // Both wrap around; false on an empty list.
  bool Next();
  bool Previous();

 private:
  std::vector<MediaFile> m_files;
  size_t m_index = 0;
};
