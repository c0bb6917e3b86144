// Connects the program's parts at start-up: the service hooks that windows call.
#pragma once

namespace vrn {

class TF_Login;
class TF_Main;

void wireServices(TF_Login* login, TF_Main* main);

} // namespace vrn
