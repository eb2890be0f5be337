#pragma once
// The band type lists of an EQ page in the interface language: the processor's labels in
// English, Chinese names in Chinese.
#include <QComboBox>
#include <QVariant>

#include "app/eq_page_dlg.h"
#include "controls/combo_boxes.h"
#include "texts/ui_text.h"

namespace vemora {

inline void NameBandTypes(const CEqBandColumns& columns, bool chinese) {
  constexpr int kEnglishRole = Qt::UserRole + 1;
  for (int b = 0; b < columns.Count(); ++b) {
    QComboBox* list = columns.TypeList(b);
    if (list == nullptr) continue;
    for (int t = 0; t < list->count(); ++t) {
      // The label the page gave the item (a page may name a type its own way) is kept once.
      if (!list->itemData(t, kEnglishRole).isValid())
        list->setItemData(t, list->itemText(t), kEnglishRole);
      const QByteArray english = list->itemData(t, kEnglishRole).toString().toUtf8();
      list->setItemText(t, chinese ? UiText{"band_type", english.constData(), nullptr}.Q(true)
                                   : QString::fromUtf8(english));
    }
  }
}

}  // namespace vemora
