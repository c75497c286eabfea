# The track journal tests replay journals through zvtool: build it with them.
if(TARGET test_app_tracks AND TARGET zvtool)
  add_dependencies(test_app_tracks zvtool)
endif()
