/*
 * Press alternates between starting the navigation program and raising the program's own window,
 * with m_bNavi telling which comes next.
 */
#include "navitoggle/navi_toggle.h"

#include <cstdio>

namespace navitoggle {

// ownClass is kept as a pointer and must outlive the toggle; the path is copied, cut at 259
// characters.
NaviToggle::NaviToggle(NaviHost& host, const char* programLeaf, const char* ownClass)
    : m_host(host), m_pszOwnClass(ownClass) {
  char path[260];
  std::snprintf(path, sizeof path, "%s%s", FLASH_ROOT, programLeaf);
  m_strProgram = path;
}

void NaviToggle::Press() {
  if (!m_bNavi) {
    m_bNavi = true;
    m_host.StartProgram(m_strProgram);
  } else {
    m_bNavi = false;
    m_host.RaiseWindowOfClass(m_pszOwnClass);
  }
}

}  // namespace navitoggle
