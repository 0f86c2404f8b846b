language =
    .system = System
    .english = English
    .turkish = Turkish
    .dutch = Dutch
    .french = French
    .german = German
    .hindi = Hindi
    .russian = Russian
    .chinese-simplified = Chinese (Simplified)
    .spanish = Spanish
    .portuguese = Portuguese
    .arabic = Arabic
    .japanese = Japanese

options =
    .browser-storage = Browser storage
    .dark = Dark
    .default-application = Default Application
    .theme = Theme
    .qt-theme = Qt theme:

command-line =
    .invalid = Invalid
    .unable-to-save-file-is-in-use = Unable to save: file is in use.

modal =
    .file-name-could-not-be-saved = "__vqs_arg_file_name__" could not be saved.
    .file-name-was-changed-by-another-application = "__vqs_arg_file_name__" was changed by another application.
    .count-selected-layers = __vqs_arg_count__ selected layers
    .subject-still-has-count-obj-deleting-will-also = __vqs_arg_subject__ still __vqs_arg_has__ __vqs_arg_count__ __vqs_arg_obj__.
        Deleting will also remove __vqs_arg_those__ from the drawing. Continue?
    .delete-objects = Delete Objects
    .details-error = Details: __vqs_arg_error__
    .file-name = File name:
    .format = Format:
    .layer-name = Layer "__vqs_arg_name__"
    .make-quorvane-your-default-cad-app = Make Quorvane your default CAD app?
    .not-now = Not now
    .open-dwg-and-dxf-drawings-in-quorvane-by-defau = Open .dwg and .dxf drawings in Quorvane by default. You can change this later in your system settings.
    .path-path = Path: __vqs_arg_path__
    .reload-from-disk = Reload from Disk
    .save-as = Save as...
    .saving-now-could-destroy-those-external-change = Saving now could destroy those external changes. Reload the disk copy, save your local work elsewhere, or explicitly overwrite it.
    .the-file-is-open-or-being-used-by-another-appl = The file is open or being used by another application. Close it there and retry, or save this drawing under a different name.
    .the-selected-layer-state-is-no-longer-availabl = The selected layer state is no longer available.
    .this-drawing-contains-count-aec-civil-objects = This drawing contains __vqs_arg_count__ AEC/Civil objects that "__vqs_arg_target__" cannot store, so they will not be saved.
        To keep them, save in the source version (__vqs_arg_src_version__).
    .yes-set-as-default = Yes, set as default
    .has = has
    .hold = hold
    .objects = objects
    .that-object = that object
