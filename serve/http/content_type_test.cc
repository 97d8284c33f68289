/*
 * Checks the type given and the page material flag against lists of names, with the name printed
 * when a case fails.
 */
#include "serve/http/content_type.h"

#include "gtest/gtest.h"

namespace tovrel {
namespace {

// The odd names pin down the lookup: "archive.tar.gz" is judged by "gz" alone,
// "LICENSE-APACHE-2.0" has the unknown extension "0", the dot of "dir.js/file" lies in its folder,
// and ".js" counts as an extension with nothing before it.
TEST(ContentType, ByExtensionInAnyCase) {
  const struct {
    const char* name;
    const char* type;
  } kCases[] = {
      {"vis.js", "text/javascript; charset=utf-8"},
      {"vis.css", "text/css; charset=utf-8"},
      {"vis-network.min.css", "text/css; charset=utf-8"},
      {"family.htm", "text/html; charset=utf-8"},
      {"FAMILY.HTML", "text/html; charset=utf-8"},
      {"upArrow.png", "image/png"},
      {"tovrel.jpg", "image/jpeg"},
      {"photo.JPEG", "image/jpeg"},
      {"anim.gif", "image/gif"},
      {"logo.svg", "image/svg+xml; charset=utf-8"},
      {"LICENSE-MIT", "application/octet-stream"},
      {"LICENSE-APACHE-2.0", "application/octet-stream"},
      {"archive.tar.gz", "application/octet-stream"},
      {"dir.js/file", "application/octet-stream"},
      {".js", "text/javascript; charset=utf-8"},
  };
  for (const auto& c : kCases) EXPECT_EQ(contentType(c.name), c.type) << c.name;
}

TEST(IsPageMaterial, PagesStylesScriptsAndPicturesOnly) {
  for (const char* name : {"a.htm", "A.HTML", "vis.js", "m.mjs", "s.css", "p.png", "p.JPG",
                           "p.jpeg", "p.gif", "p.svg", "p.webp", "favicon.ico"}) {
    EXPECT_TRUE(isPageMaterial(name)) << name;
  }
  // Having a row in the table is not enough: txt, lst, json and md have a type but are not
  // flagged. "x.htm.bak" is judged by "bak".
  for (const char* name : {"taxes.pdf", "notes.txt", "family.lst", "data.json", "id_rsa",
                           "LICENSE-MIT", "x.htm.bak", "dir.png/file", "readme.md"}) {
    EXPECT_FALSE(isPageMaterial(name)) << name;
  }
}

}  // namespace
}  // namespace tovrel
