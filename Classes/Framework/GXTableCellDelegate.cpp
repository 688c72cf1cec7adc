/*
 * Answers a cell button with the click sound; overrides replace it.
 */
#include "Framework/GXTableCellDelegate.h"

#include "Framework/GXSounds.h"

void GXTableCellDelegate::selectedsubLayerWithCell(GXBaseTableViewCell*, int) { GXSounds::playClick(); }
