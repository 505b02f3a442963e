/*
 * Lets the shared FillPartListControl write into this pop-up through a small adapter that lives
 * for the one call.
 */
#include "library/framework/KivPopupPartList.h"

#include "library/layout/KivPartView.h"

int32_t KivPopupPartList::Fill(const KivPartView& view, uint16_t flags) {
  // The pop-up as the list that the parts are put into.
  class Items : public KivItemList {
   public:
    explicit Items(KivPopupPartList& popup) : popup_(popup) {}
    void ClearItems() override { popup_.ClearAll(); }
    void AppendItem(const char16_t* text, int32_t value) override {
      // The cast to 16 bits turns 0xFFFF into -1, which equals kSeparator.
      popup_.AddItem(text, static_cast<int16_t>(value));
    }
    int32_t ItemCount() const override { return popup_.ItemCount(); }

   private:
    KivPopupPartList& popup_;
  };
  Items items(*this);
  return FillPartListControl(items, view, flags);
}
