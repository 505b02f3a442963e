// The ids the host gives documents: each open document keeps its own, however many were opened and closed
// before (the count of ids wraps past 65535).
#include <gtest/gtest.h>

#include "standin/host/Host.h"

namespace document_ids_test {

TEST(DocumentIds, ANewDocumentNeverTakesTheIdOfAnOpenOne) {
  standin::Host host;
  const uint16_t kept = host.NewDocument(u"C:\\Scores\\Kept.musx").Id();
  for (int i = 0; i < 70000; ++i) {
    standin::Document& document = host.NewDocument(u"");
    ASSERT_NE(document.Id(), 0);
    ASSERT_NE(document.Id(), kept) << "after " << i << " documents";
    host.CloseDocument(document.Id());
  }
  ASSERT_EQ(host.Documents().size(), 1u);
  EXPECT_EQ(host.Documents().front()->Id(), kept);
  EXPECT_EQ(host.Documents().front()->Path(), u"C:\\Scores\\Kept.musx");
}

}  // namespace
