openProject({"projectFileName":"é"});
undo();
