#include "driver/page_template.h"

#include "driver/page_template_text.h"

namespace tovrel {
namespace {

void writeTemplate(PageStream& page, std::string_view text, std::string_view assetBase) {
  for (size_t mark; (mark = text.find(kAssetBaseMark)) != std::string_view::npos;) {
    page.buffer.append(text.substr(0, mark)).append(assetBase);
    text.remove_prefix(mark + kAssetBaseMark.size());
  }
  page.buffer.append(text);
}

}  // namespace

void writePageHead(PageStream& page, const PageSettings& settings) {
  const bool second = settings.edition == Edition::kSecond;
  writeTemplate(page, second ? kSecondEditionHead : kFirstEditionHead, settings.assetBase);
}

void writePageTail(PageStream& page, const PageSettings& settings) {
  const bool second = settings.edition == Edition::kSecond;
  writeTemplate(page, second ? kSecondEditionTail : kFirstEditionTail, settings.assetBase);
}

}  // namespace tovrel
