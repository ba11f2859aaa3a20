<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>AboutDialog</name>
    <message>
        <location filename="../resources/about.ui" line="15"/>
        <location filename="../resources/about.ui" line="40"/>
        <source>Kora Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/about.ui" line="53"/>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/about.ui" line="92"/>
        <source>Novaline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/about.ui" line="105"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BasicParametersDialog</name>
    <message>
        <location filename="../resources/basic_parameters.ui" line="15"/>
        <source>Basic Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="27"/>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="50"/>
        <source>Subnet Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="73"/>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="96"/>
        <source>HS Station No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="119"/>
        <source>Retry Limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="142"/>
        <source>Connection No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="165"/>
        <source>TTL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="188"/>
        <source>Connection Waiting Time-Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="211"/>
        <source>Disconnection Waiting Time-Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="234"/>
        <source>Rx Waiting Time-Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="257"/>
        <source>Media</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="280"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="296"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ComPortDialog</name>
    <message>
        <location filename="../resources/com_port.ui" line="6"/>
        <source>COM Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/com_port.ui" line="12"/>
        <source>PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/com_port.ui" line="21"/>
        <source>Device:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/com_port.ui" line="44"/>
        <source>PLC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/com_port.ui" line="50"/>
        <source>Single</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/com_port.ui" line="57"/>
        <source>Redundancy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/com_port.ui" line="69"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/com_port.ui" line="79"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/com_port.ui" line="86"/>
        <source>Test</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditGroupDialog</name>
    <message>
        <location filename="../resources/edit_group.ui" line="15"/>
        <source>Edit Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/edit_group.ui" line="27"/>
        <source>Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/edit_group.ui" line="53"/>
        <source>ASCII Conversion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/edit_group.ui" line="66"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/edit_group.ui" line="82"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrameEditorDialog</name>
    <message>
        <location filename="../resources/frame_editor.ui" line="6"/>
        <source>Kora Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="14"/>
        <source>Frame Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="24"/>
        <source>Tx/Rx</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="44"/>
        <source>Immediate Res.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="54"/>
        <source>Immediate Res. Sending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="65"/>
        <source>Segment 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="74"/>
        <location filename="../resources/frame_editor.ui" line="150"/>
        <location filename="../resources/frame_editor.ui" line="226"/>
        <location filename="../resources/frame_editor.ui" line="302"/>
        <location filename="../resources/frame_editor.ui" line="378"/>
        <location filename="../resources/frame_editor.ui" line="454"/>
        <location filename="../resources/frame_editor.ui" line="530"/>
        <location filename="../resources/frame_editor.ui" line="606"/>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="91"/>
        <location filename="../resources/frame_editor.ui" line="167"/>
        <location filename="../resources/frame_editor.ui" line="243"/>
        <location filename="../resources/frame_editor.ui" line="319"/>
        <location filename="../resources/frame_editor.ui" line="395"/>
        <location filename="../resources/frame_editor.ui" line="471"/>
        <location filename="../resources/frame_editor.ui" line="547"/>
        <location filename="../resources/frame_editor.ui" line="623"/>
        <source>ASCII</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="108"/>
        <location filename="../resources/frame_editor.ui" line="184"/>
        <location filename="../resources/frame_editor.ui" line="260"/>
        <location filename="../resources/frame_editor.ui" line="336"/>
        <location filename="../resources/frame_editor.ui" line="412"/>
        <location filename="../resources/frame_editor.ui" line="488"/>
        <location filename="../resources/frame_editor.ui" line="564"/>
        <location filename="../resources/frame_editor.ui" line="640"/>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="141"/>
        <source>Segment 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="217"/>
        <source>Segment 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="293"/>
        <source>Segment 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="369"/>
        <source>Segment 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="445"/>
        <source>Segment 6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="521"/>
        <source>Segment 7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="597"/>
        <source>Segment 8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="690"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="703"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LinkTypeDialog</name>
    <message>
        <location filename="../resources/link_type.ui" line="15"/>
        <source>Kora Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/link_type.ui" line="27"/>
        <source>TYPE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/link_type.ui" line="53"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/link_type.ui" line="69"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindowForm</name>
    <message>
        <location filename="../resources/main_window.ui" line="15"/>
        <source>Kora Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="27"/>
        <source>Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="40"/>
        <source>Frame List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="53"/>
        <source>Frame Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="102"/>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="115"/>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="128"/>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="141"/>
        <source>Receive :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="164"/>
        <source>Send :</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreviewDialog</name>
    <message>
        <location filename="../resources/preview.ui" line="14"/>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrintingDialog</name>
    <message>
        <location filename="../resources/printing.ui" line="6"/>
        <source>Kora Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/printing.ui" line="12"/>
        <source>Printing...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/printing.ui" line="31"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RemoteSettingDialog</name>
    <message>
        <location filename="../resources/remote_setting.ui" line="6"/>
        <source>Remote Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/remote_setting.ui" line="14"/>
        <source>Self Station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/remote_setting.ui" line="27"/>
        <source>Mother Station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/remote_setting.ui" line="40"/>
        <source>Tx Interval (msec)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/remote_setting.ui" line="53"/>
        <source>Emergency Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/remote_setting.ui" line="66"/>
        <source>Media</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/remote_setting.ui" line="83"/>
        <source>Read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/remote_setting.ui" line="93"/>
        <source>Write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/remote_setting.ui" line="103"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SelectCpuDialog</name>
    <message>
        <location filename="../resources/select_cpu.ui" line="6"/>
        <source>Select CPU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/select_cpu.ui" line="18"/>
        <source>CPU-A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/select_cpu.ui" line="25"/>
        <source>CPU-B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/select_cpu.ui" line="37"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/select_cpu.ui" line="47"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TransferDialog</name>
    <message>
        <location filename="../resources/transfer.ui" line="6"/>
        <location filename="../resources/transfer.ui" line="113"/>
        <source>Write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="12"/>
        <source>Slot No. : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="25"/>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="31"/>
        <source>RS 232C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="38"/>
        <source>RS 422</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="48"/>
        <source>Option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="54"/>
        <source>Basic Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="61"/>
        <source>Frames</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="68"/>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="78"/>
        <source>Frame Area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="84"/>
        <source>Primary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="94"/>
        <source>Alternate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="104"/>
        <source>Verify after writing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="120"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TransferProgressDialog</name>
    <message>
        <location filename="../resources/transfer_progress.ui" line="6"/>
        <source>Sending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/transfer_progress.ui" line="12"/>
        <source>Sending Data......</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/transfer_progress.ui" line="21"/>
        <source>Rate(%) : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/transfer_progress.ui" line="28"/>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../resources/transfer_progress.ui" line="43"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kora::ComPortDialog</name>
    <message>
        <location filename="../src/link/com_port_dialog.cpp" line="26"/>
        <source>A serial device such as /dev/ttyUSB0, or a port of a serial device server: rfc2217://HOST:PORT, or tcp://HOST:PORT with the line set on the server</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
