#pragma once
// Whether the stub's release manifest offers a version newer than the program's own. By default it
// offers none, so a new user trying the app meets no update dialog over the home page;
// `--offer-update` turns the offer on for trying the update dialog (a reset keeps it), and tests
// turn it on with the control verb "app/release-variant" {"name": "newer"}.

namespace vl::stub {

void setStartReleaseOffer(bool newer);

}  // namespace vl::stub
