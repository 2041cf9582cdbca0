#include "eclipse/world_map.h"

#include "eclipse/drawing.h"

namespace umbrarium::eclipse {

void showWorldMap(console::Console& console, const canon::EclipseRecord& record,
                  const pictures::EclipseCircumstances& circumstances, double deltaT) {
  showPictureUntilEnter(console, worldMapPicture(record, circumstances, deltaT));
}

}  // namespace umbrarium::eclipse
