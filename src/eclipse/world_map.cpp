#include "eclipse/world_map.h"

namespace umbrarium::eclipse {

std::vector<double> visibilityInstants(const EclipseCircumstances& circumstances) {
  std::vector<double> instants;
  for (const ContactInstant* instant :
       {&circumstances.firstContact, &circumstances.totalityBegins, &circumstances.maximum,
        &circumstances.totalityEnds, &circumstances.lastContact}) {
    if (instant->found) instants.push_back(instant->t);
  }
  return instants;
}

}  // namespace umbrarium::eclipse
