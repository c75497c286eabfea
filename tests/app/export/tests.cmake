# The export tests replay journals through zvtool: build it with them.
if(TARGET test_app_export AND TARGET zvtool)
  add_dependencies(test_app_export zvtool)
endif()
