#include "web/page.h"

#include "web/page_extensions.h"
#include "web/page_files.h"

namespace zel::web {

namespace {
// A tag left out of index.html leaves the page without that part; the page's unit
// test says so.
void replaceTag(std::string& page, std::string_view tag, const std::string& with) {
  size_t at = page.find(tag);
  if (at != std::string::npos) page.replace(at, tag.size(), with);
}
}  // namespace

std::string pageHtml() {
  std::string page(files::indexHtml());
  replaceTag(page, "<link rel=\"stylesheet\" href=\"page.css\">\n",
             "<style>\n" + std::string(files::pageCss()) + "</style>\n");
  replaceTag(page, "<script src=\"page.js\"></script>\n", "<script>\n" + std::string(files::pageJs()) + "</script>\n");
  std::string scripts;
  for (const std::string& s : pageScripts()) scripts += "<script>\n" + s + "\n</script>\n";
  replaceTag(page, "<!--zel:module-scripts-->\n", scripts);
  return page;
}

}  // namespace zel::web
